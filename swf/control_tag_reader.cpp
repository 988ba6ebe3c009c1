/*
 * Parses the placement control tags into PlaceObject and RemoveObject records. PlaceObject2 and 3
 * share the flag-driven optional fields; PlaceObject3 adds filters, blend mode, cache and
 * visibility data, and both keep any clip-action bytes raw as the tag's tail. Filters are stored
 * as raw bytes whose length MeasureFilterList finds by walking each filter's size, a measure the
 * button reader uses as well. A list that cannot be measured ends parsing of the rest of the tag.
 */
#include "swf/control_tag_reader.h"

namespace marlin::swf {

namespace {

// Fields shared by PlaceObject2 and PlaceObject3, in file order after the
// character id.
void ReadPlaceFields(ByteReader& in, std::uint8_t flags, PlaceObject& p) {
    // Only flag bits 0x04 to 0x40 are handled here; move, character and clip actions (0x01, 0x02,
    // 0x80) are left to the callers. The fields follow in flag-bit order.
    p.hasMatrix = (flags & 0x04) != 0;
    p.hasColorTransform = (flags & 0x08) != 0;
    p.hasRatio = (flags & 0x10) != 0;
    p.hasName = (flags & 0x20) != 0;
    p.hasClipDepth = (flags & 0x40) != 0;
    if (p.hasMatrix) {
        p.matrix = in.ReadMatrix();
    }
    if (p.hasColorTransform) {
        p.colorTransform = in.ReadColorTransform(true);
    }
    if (p.hasRatio) {
        p.ratio = in.U16();
    }
    if (p.hasName) {
        p.name = in.String();
    }
    if (p.hasClipDepth) {
        p.clipDepth = in.U16();
    }
}

// Size in bytes of one filter after its id byte; 0 for an unknown id.
std::size_t FilterBodySize(std::uint8_t id, ByteReader& in) {
    // Most sizes are fixed by type; gradient filters and convolution read their counts from `in`
    // to work theirs out.
    switch (id) {
        case 0:  // drop shadow
            return 23;
        case 1:  // blur
            return 9;
        case 2:  // glow
            return 15;
        case 3:  // bevel
            return 27;
        case 4:    // gradient glow
        case 7: {  // gradient bevel
            const std::size_t colors = in.U8();
            // Three colours give 3 * 5 + 19 = 34 bytes after the count byte.
            return colors * 5 + 19;  // the count byte is already read
        }
        case 5: {  // convolution
            const std::size_t x = in.U8();
            const std::size_t y = in.U8();
            // A 3 x 3 matrix gives 8 + 36 + 5 = 49 bytes after the two dimension bytes.
            return 8 + 4 * x * y + 5;
        }
        case 6:  // colour matrix
            return 80;
        default:
            return 0;
    }
}

}  // namespace

// `in` is a copy, so measuring leaves the caller's reader in place; the caller then copies and
// skips `length` bytes, which include the count byte. An unknown id or an overrun fails, since the
// list's end cannot then be known.
bool MeasureFilterList(ByteReader in, std::size_t& length) {
    const std::size_t start = in.Position();
    const std::uint8_t count = in.U8();
    for (int i = 0; i < count; ++i) {
        const std::uint8_t id = in.U8();
        const std::size_t size = FilterBodySize(id, in);
        if (size == 0 || in.Overrun()) {
            return false;
        }
        in.Skip(size);
    }
    if (in.Overrun()) {
        return false;
    }
    length = in.Position() - start;
    return true;
}

PlaceObject ReadPlaceObject(ByteReader& in) {
    PlaceObject p;
    p.version = 1;
    p.hasCharacter = true;
    p.characterId = in.U16();
    p.depth = in.U16();
    p.hasMatrix = true;
    p.matrix = in.ReadMatrix();
    // PlaceObject's colour transform is there only when bytes remain after the matrix, and it has
    // no alpha part.
    if (!in.AtEnd()) {
        p.hasColorTransform = true;
        p.colorTransform = in.ReadColorTransform(false);
    }
    return p;
}

PlaceObject ReadPlaceObject2(ByteReader& in) {
    PlaceObject p;
    p.version = 2;
    const std::uint8_t flags = in.U8();
    p.move = (flags & 0x01) != 0;
    p.hasCharacter = (flags & 0x02) != 0;
    p.depth = in.U16();
    if (p.hasCharacter) {
        p.characterId = in.U16();
    }
    ReadPlaceFields(in, flags, p);
    if ((flags & 0x80) != 0) {
        // Clip actions run to the end of the tag and are stored unparsed.
        p.clipActionBytes.assign(in.Here(), in.Here() + in.Remaining());
        in.Skip(in.Remaining());
    }
    return p;
}

PlaceObject ReadPlaceObject3(ByteReader& in) {
    PlaceObject p;
    p.version = 3;
    const std::uint8_t flags = in.U8();
    const std::uint8_t flags2 = in.U8();
    p.move = (flags & 0x01) != 0;
    p.hasCharacter = (flags & 0x02) != 0;
    const bool hasImage = (flags2 & 0x10) != 0;
    const bool hasClassName = (flags2 & 0x08) != 0;
    const bool hasCacheAsBitmap = (flags2 & 0x04) != 0;
    p.hasBlendMode = (flags2 & 0x02) != 0;
    p.hasFilters = (flags2 & 0x01) != 0;
    const bool hasVisible = (flags2 & 0x20) != 0;
    p.depth = in.U16();
    // The class name string is read and discarded so the fields after it line up.
    if (hasClassName || (hasImage && p.hasCharacter)) {
        in.String();
    }
    if (p.hasCharacter) {
        p.characterId = in.U16();
    }
    ReadPlaceFields(in, flags, p);
    if (p.hasFilters) {
        std::size_t length = 0;
        if (!MeasureFilterList(in, length)) {
            // Without the list's length nothing after it can be found; the
            // object is still placed with what came before.
            p.hasFilters = false;
            p.hasBlendMode = false;
            in.Skip(in.Remaining());
            return p;
        }
        p.filterBytes.assign(in.Here(), in.Here() + length);
        in.Skip(length);
    }
    if (p.hasBlendMode) {
        p.blendMode = in.U8();
    }
    if (hasCacheAsBitmap) {
        // Files in the wild set the flag and end the tag before the byte.
        p.cacheAsBitmap = in.AtEnd() ? true : in.U8() != 0;
    }
    // Both fields are read only when all five bytes are there, and their values are discarded.
    if (hasVisible && in.Remaining() >= 5) {
        in.U8();         // visible
        in.RgbaColor();  // opaque background
    }
    if ((flags & 0x80) != 0) {
        p.clipActionBytes.assign(in.Here(), in.Here() + in.Remaining());
        in.Skip(in.Remaining());
    }
    return p;
}

RemoveObject ReadRemoveObject(ByteReader& in, bool version2) {
    RemoveObject r;
    // RemoveObject2 carries only the depth.
    if (!version2) {
        r.characterId = in.U16();
    }
    r.depth = in.U16();
    return r;
}

}  // namespace marlin::swf
