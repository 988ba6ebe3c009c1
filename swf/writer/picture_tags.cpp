// The movie writer's bitmap, morph shape and button definitions.
#include <algorithm>

#include "swf/writer/bit_writer.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf::writer {

namespace {

// DefineBitsLossless/2 pixels before compression, in `format` (3: a colour
// table and indices, 4: 15-bit, 5: 32-bit); rows padded to 32 bits.
std::vector<std::uint8_t> LosslessPixels(const RgbaPicture& p, bool alpha, int format,
                                         std::uint8_t& tableSize) {
    std::vector<std::uint8_t> out;
    // Rounds c * a / 255 to the nearest whole number. For c = 200 and a = 128, (25600 + 127) / 255
    // gives 100.
    auto premultiply = [](std::uint8_t c, std::uint8_t a) {
        return static_cast<std::uint8_t>((c * a + 127) / 255);
    };
    if (format == 3) {
        std::vector<Rgba> table;
        std::vector<std::uint8_t> indices;
        // Index rows are padded to a multiple of 4 bytes, so a width of 5 becomes 8.
        const int row = (p.width + 3) & ~3;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < row; ++x) {
                // Padding positions repeat the row's last pixel, so they add no colour that the
                // row does not already have.
                const Rgba c = p.At(std::min(x, p.width - 1), y);
                // The colour table is searched linearly and grows on first sight. Once it holds
                // 256 colours, an unseen colour lands at index 255.
                auto it = std::find(table.begin(), table.end(), c);
                if (it == table.end() && table.size() < 256) {
                    table.push_back(c);
                    it = table.end() - 1;
                }
                indices.push_back(
                    static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(it - table.begin(), 255)));
            }
        }
        // The format stores the table size minus one, so 256 colours are written as 255.
        tableSize = static_cast<std::uint8_t>(table.size() - 1);
        // Table entries hold RGB, or RGBA with premultiplied colour when alpha is used, and come
        // before the indices.
        for (const Rgba& c : table) {
            out.push_back(alpha ? premultiply(c.r, c.a) : c.r);
            out.push_back(alpha ? premultiply(c.g, c.a) : c.g);
            out.push_back(alpha ? premultiply(c.b, c.a) : c.b);
            if (alpha) {
                out.push_back(c.a);
            }
        }
        out.insert(out.end(), indices.begin(), indices.end());
        return out;
    }
    if (format == 4) {
        // Each pixel takes 2 bytes, and each row is padded to 4 bytes. A width of 3 gives 6 bytes,
        // padded to 8 with 2 zero bytes.
        const int row = (p.width * 2 + 3) & ~3;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const Rgba c = p.At(x, y);
                // Each channel keeps its top 5 bits, and the top bit of the 16-bit value stays
                // zero. The value is written high byte first, so white gives 7F FF.
                const auto v =
                    static_cast<std::uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
                out.push_back(static_cast<std::uint8_t>(v >> 8));
                out.push_back(static_cast<std::uint8_t>(v));
            }
            out.resize(out.size() + static_cast<std::size_t>(row - p.width * 2), 0);
        }
        return out;
    }
    // Any format other than 3 or 4 gets 4 bytes per pixel, which needs no padding. Alpha comes
    // first and is 0 without alpha, followed by colour that is premultiplied when alpha is used.
    for (const Rgba& c : p.pixels) {
        out.push_back(alpha ? c.a : 0);
        out.push_back(alpha ? premultiply(c.r, c.a) : c.r);
        out.push_back(alpha ? premultiply(c.g, c.a) : c.g);
        out.push_back(alpha ? premultiply(c.b, c.a) : c.b);
    }
    return out;
}

}  // namespace

FillStyle BitmapFill(std::uint16_t bitmapId, const Matrix& matrix, bool repeat, bool smooth) {
    FillStyle f;
    // repeat chooses between repeating and clipped fills, and smooth chooses between the smoothed
    // and non-smoothed variants.
    f.type = repeat ? (smooth ? FillType::RepeatingBitmap : FillType::NonSmoothedRepeatingBitmap)
                    : (smooth ? FillType::ClippedBitmap : FillType::NonSmoothedClippedBitmap);
    f.bitmapId = bitmapId;
    f.bitmapMatrix = matrix;
    return f;
}

std::uint16_t MovieWriter::DefineBitsLossless(const RgbaPicture& picture, bool withAlpha,
                                              int format) {
    const std::uint16_t id = TakeId(0);
    std::uint8_t tableSize = 0;
    const std::vector<std::uint8_t> pixels = LosslessPixels(picture, withAlpha, format, tableSize);
    BitWriter w;
    // The header is the id, format, width and height, plus the table-size byte for format 3. The
    // zlib data follows it.
    w.U16(id);
    w.U8(static_cast<std::uint8_t>(format));
    w.U16(static_cast<std::uint16_t>(picture.width));
    w.U16(static_cast<std::uint16_t>(picture.height));
    if (format == 3) {
        w.U8(tableSize);
    }
    w.Bytes(Zlib(pixels));
    // The tag is 36 with alpha and 20 without.
    RawTag(withAlpha ? 36 : 20, w.Take(), true);
    return id;
}

std::uint16_t MovieWriter::DefineBitsJpeg2(const std::vector<std::uint8_t>& image) {
    const std::uint16_t id = TakeId(0);
    BitWriter w;
    w.U16(id);
    // The tag body is the id followed by the JPEG bytes exactly as given.
    w.Bytes(image);
    RawTag(21, w.Take(), true);
    return id;
}

std::uint16_t MovieWriter::DefineBitsJpeg3(const std::vector<std::uint8_t>& image,
                                           const std::vector<std::uint8_t>& alpha,
                                           bool withDeblocking) {
    const std::uint16_t id = TakeId(0);
    BitWriter w;
    w.U16(id);
    // The size counts only the JPEG bytes, so the alpha data after them can be found.
    w.U32(static_cast<std::uint32_t>(image.size()));
    if (withDeblocking) {
        // The deblocking field is the 8.8 value 1.0. It is written only for tag 90.
        w.U16(0x0100);  // read and ignored
    }
    w.Bytes(image);
    // An empty alpha writes nothing after the picture.
    if (!alpha.empty()) {
        w.Bytes(Zlib(alpha));
    }
    RawTag(withDeblocking ? 90 : 35, w.Take(), true);
    return id;
}

std::uint16_t MovieWriter::DefineBitsWithTables(const std::vector<std::uint8_t>& jpeg) {
    auto [tables, image] = SplitJpegTables(jpeg);
    // Tables are written only once per writer, on the first call. The tables of later pictures are
    // dropped, and those pictures are stored with whatever tables that first call wrote.
    if (!jpegTablesWritten_) {
        RawTag(8, tables, true);
        jpegTablesWritten_ = true;
    }
    const std::uint16_t id = TakeId(0);
    BitWriter w;
    w.U16(id);
    w.Bytes(image);
    RawTag(6, w.Take(), true);
    return id;
}

std::uint16_t MovieWriter::DefineMorphShape(MorphShapeDefinition morph) {
    morph.id = TakeId(morph.id);
    // Versions above 2 also use tag 84. EncodeMorphShape limits the version it encodes itself.
    RawTag(morph.version >= 2 ? 84 : 46, EncodeMorphShape(morph), true);
    return morph.id;
}

std::uint16_t MovieWriter::DefineButton(ButtonDefinition button) {
    button.id = TakeId(button.id);
    BitWriter records;
    for (const ButtonRecord& r : button.records) {
        const bool two = button.version >= 2;
        const bool filtered = two && r.filters && !r.filters->empty();
        // Bits 0 to 3 hold the up, over, down and hit-test states. 0x10 marks a filter list and
        // 0x20 a blend mode, and both are set only in version 2.
        records.U8(static_cast<std::uint8_t>(
            (r.hitTest ? 8 : 0) | (r.down ? 4 : 0) | (r.over ? 2 : 0) | (r.up ? 1 : 0) |
            (two && r.blendMode != 0 ? 0x20 : 0) | (filtered ? 0x10 : 0)));
        records.U16(r.characterId);
        records.U16(r.depth);
        records.WriteMatrix(r.matrix);
        // Version-2 records add a colour transform with alpha, then the filters and blend mode
        // that their flag bits announce.
        if (button.version >= 2) {
            records.WriteColorTransform(r.colorTransform, true);
            if (filtered) {
                records.Bytes(EncodeFilterList(*r.filters));
            }
            if (r.blendMode != 0) {
                records.U8(r.blendMode);
            }
        }
    }
    records.U8(0);  // end of the records
    BitWriter w;
    w.U16(button.id);
    if (button.version >= 2) {
        // Version 2 puts the track-as-menu byte and the action offset before the records.
        w.U8(button.trackAsMenu ? 1 : 0);
        std::vector<std::uint8_t> recordBytes = records.Take();
        // The offset counts from its own field to the first condition record.
        w.U16(button.actions.empty() ? 0 : static_cast<std::uint16_t>(2 + recordBytes.size()));
        w.Bytes(recordBytes);
        for (std::size_t i = 0; i < button.actions.size(); ++i) {
            const ButtonAction& a = button.actions[i];
            const bool last = i + 1 == button.actions.size();
            // Each condition record's size covers its 4 header bytes plus its actions, so 10
            // action bytes give 14. The last record writes 0.
            w.U16(last ? 0 : static_cast<std::uint16_t>(4 + a.actions.size()));
            // The low 9 bits hold the conditions, and the key code fills the 7 bits above them.
            w.U16(static_cast<std::uint16_t>((a.conditions & 0x1FF) | (a.keyCode << 9)));
            w.Bytes(a.actions);
        }
    } else {
        // Version 1 keeps only the first entry's actions. The other entries are ignored, and with
        // no entries a single zero byte is written.
        w.Bytes(records.Take());
        // One action list, run on release.
        if (!button.actions.empty()) {
            w.Bytes(button.actions.front().actions);
        } else {
            w.U8(0);
        }
    }
    RawTag(button.version >= 2 ? 34 : 7, w.Take(), false);
    // A DefineButton's records take their colour transform from a tag of
    // its own, that of the first record for all.
    if (button.version < 2 && !button.records.empty() &&
        !button.records.front().colorTransform.IsIdentity()) {
        // The colour transform tag (23) is written without alpha, and only when the first record's
        // transform is not the identity.
        BitWriter cx;
        cx.U16(button.id);
        cx.WriteColorTransform(button.records.front().colorTransform, false);
        RawTag(23, cx.Take(), false);
    }
    return button.id;
}

}  // namespace marlin::swf::writer
