// GIF data of DefineBitsJPEG2/3/4 through giflib. Only the first picture
// is shown, placed on the logical screen; the screen's size is checked
// before anything is allocated for it, and a picture must lie within it.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "swf/image/image_decoders.h"

namespace marlin::swf {

namespace {

// A read cursor over the caller's buffer, handed to giflib as UserData; at never passes size.
struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int count) {
    auto* src = static_cast<Source*>(gif->UserData);
    // A negative count reads nothing. A request past the end is cut to the bytes left, and the
    // short count tells giflib that the data ran out.
    const std::size_t n =
        std::min(static_cast<std::size_t>(count < 0 ? 0 : count), src->size - src->at);
    std::memcpy(out, src->data + src->at, n);
    src->at += n;
    return static_cast<int>(n);
}

// The transparent index of a graphic control extension, or -1.
int TransparentIndex(const GifByteType* extension) {
    // extension[0] is the block's length byte; a block of fewer than 4 bytes cannot hold both the
    // flags and the index.
    if (extension == nullptr || extension[0] < 4) {
        return -1;
    }
    // Bit 0 of the flags byte says whether the index byte applies.
    return (extension[1] & 0x01) != 0 ? extension[4] : -1;
}

bool DecodePicture(GifFileType* gif, DecodedImage& out, std::string& error) {
    const int screenW = gif->SWidth, screenH = gif->SHeight;
    // The screen is checked rather than the picture, because the output buffer covers the whole
    // screen.
    if (!AcceptableSize(screenW, screenH)) {
        error = "GIF: picture too large";
        return false;
    }
    int transparent = -1;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            error = "GIF: damaged data";
            return false;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
                error = "GIF: damaged extension";
                return false;
            }
            // A later graphic control extension replaces an earlier one, so the last one before
            // the picture applies.
            if (code == GRAPHICS_EXT_FUNC_CODE) {
                transparent = TransparentIndex(block);
            }
            // The remaining sub-blocks are drained so that the next record type is read from the
            // right place; block becomes null after the last one.
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                    error = "GIF: damaged extension";
                    return false;
                }
            }
            continue;
        }
        // Records other than pictures are skipped; a terminate record reaches the loop condition
        // and ends the search with "no picture".
        if (type != IMAGE_DESC_RECORD_TYPE) {
            continue;
        }
        if (DGifGetImageDesc(gif) == GIF_ERROR) {
            error = "GIF: damaged picture header";
            return false;
        }
        const GifImageDesc& desc = gif->Image;
        // Example: on a 100-wide screen, Left 90 with Width 20 reaches 110 and is refused, so
        // every row written below stays inside the buffer.
        if (desc.Left < 0 || desc.Top < 0 || desc.Width <= 0 || desc.Height <= 0 ||
            desc.Left + desc.Width > screenW || desc.Top + desc.Height > screenH) {
            error = "GIF: picture outside its screen";
            return false;
        }
        // A local colour table overrides the global one.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (map == nullptr) {
            error = "GIF: no colour table";
            return false;
        }
        out.width = screenW;
        out.height = screenH;
        // Pixels outside the picture, and transparent ones, stay 0, which is fully transparent in
        // premultiplied ARGB.
        out.pixels.assign(static_cast<std::size_t>(screenW) * static_cast<std::size_t>(screenH), 0);
        std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
        // Interlaced rows come in four passes.
        std::vector<int> order;
        if (desc.Interlace) {
            // Example for Height 10: pass 0 gives rows 0 and 8, pass 1 gives row 4, pass 2 gives
            // rows 2 and 6, and pass 3 gives rows 1, 3, 5, 7 and 9. Each row appears once, in the
            // order the data stores them.
            constexpr int kStart[] = {0, 4, 2, 1};
            constexpr int kStep[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = kStart[pass]; y < desc.Height; y += kStep[pass]) {
                    order.push_back(y);
                }
            }
        } else {
            for (int y = 0; y < desc.Height; ++y) {
                order.push_back(y);
            }
        }
        for (int y : order) {
            if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) {
                break;  // a picture cut short keeps the rows it has
            }
            std::uint32_t* dst =
                out.pixels.data() + static_cast<std::size_t>(desc.Top + y) * screenW + desc.Left;
            for (int x = 0; x < desc.Width; ++x) {
                const int index = line[static_cast<std::size_t>(x)];
                // An index past the table's entries is left transparent rather than read.
                if (index == transparent || index >= map->ColorCount) {
                    continue;
                }
                const GifColorType& c = map->Colors[index];
                // An opaque pixel needs no premultiplication, so its colour goes in directly.
                dst[x] = 0xFF000000u | static_cast<std::uint32_t>(c.Red) << 16 |
                         static_cast<std::uint32_t>(c.Green) << 8 | c.Blue;
            }
        }
        // Returns after the first picture; later frames of an animated GIF are never read.
        return true;
    } while (type != TERMINATE_RECORD_TYPE);
    error = "GIF: no picture";
    return false;
}

}  // namespace

bool DecodeGif(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error) {
    Source src{data, size, 0};
    int status = 0;
    GifFileType* gif = DGifOpen(&src, ReadBytes, &status);
    if (gif == nullptr) {
        const char* why = GifErrorString(status);
        error = std::string("GIF: ") + (why != nullptr ? why : "cannot open");
        return false;
    }
    const bool ok = DecodePicture(gif, out, error);
    // The handle is closed on both paths. A failed decode resets out, so no partial picture is
    // returned.
    DGifCloseFile(gif, &status);
    if (!ok) {
        out = DecodedImage{};
    }
    return ok;
}

}  // namespace marlin::swf
