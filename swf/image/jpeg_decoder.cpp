// JPEG data of bitmap tags through libjpeg-turbo. Movies keep tables and
// picture as two streams (or one with an end-and-start marker pair between
// them, sometimes at its very beginning as well); dropping every such pair
// makes one stream the library reads.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <string>
#include <vector>

#include "swf/image/image_decoders.h"

namespace marlin::swf {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->escape, 1);
}

void OnMessage(j_common_ptr, int) {
    // Warnings (a picture cut short, say) still leave a picture to show.
}

std::vector<std::uint8_t> OneStream(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (i + 3 < size && data[i] == 0xFF && data[i + 1] == 0xD9 && data[i + 2] == 0xFF &&
            data[i + 3] == 0xD8) {
            i += 3;
            continue;
        }
        out.push_back(data[i]);
    }
    return out;
}

// Adobe's CMYK is stored inverted: the byte is the ink's absence.
std::uint32_t FromCmyk(const JSAMPLE* p) {
    auto channel = [k = p[3]](std::uint32_t v) { return (v * k + 127) / 255; };
    return 0xFF000000u | channel(p[0]) << 16 | channel(p[1]) << 8 | channel(p[2]);
}

// The decoding itself, kept free of C++ objects with destructors between
// setjmp and longjmp.
bool Decode(jpeg_decompress_struct& info, ErrorManager& errors, const std::vector<std::uint8_t>& in,
            DecodedImage& out, std::string& error, std::vector<JSAMPLE>& row) {
    if (setjmp(errors.escape) != 0) {
        error = std::string("JPEG: ") + errors.message;
        return false;
    }
    jpeg_mem_src(&info, in.data(), static_cast<unsigned long>(in.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        error = "JPEG: no picture";
        return false;
    }
    if (!AcceptableSize(info.image_width, info.image_height)) {
        error = "JPEG: picture too large (" + std::to_string(info.image_width) + " x " +
                std::to_string(info.image_height) + ")";
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height),
                      0xFF000000u);
    row.resize(static_cast<std::size_t>(out.width) * 4);
    while (info.output_scanline < info.output_height) {
        const auto y = static_cast<std::size_t>(info.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) {
            break;  // data ran out: the rest stays black, as it would in Flash
        }
        std::uint32_t* dst = out.pixels.data() + y * static_cast<std::size_t>(out.width);
        for (int x = 0; x < out.width; ++x) {
            const JSAMPLE* p = row.data() + static_cast<std::ptrdiff_t>(x) * 4;
            dst[x] = cmyk ? FromCmyk(p)
                          : 0xFF000000u | static_cast<std::uint32_t>(p[2]) << 16 |
                                static_cast<std::uint32_t>(p[1]) << 8 | p[0];
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error) {
    const std::vector<std::uint8_t> in = OneStream(data, size);
    if (in.size() < 4) {
        error = "JPEG: no data";
        return false;
    }
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    jpeg_create_decompress(&info);
    std::vector<JSAMPLE> row;
    const bool ok = Decode(info, errors, in, out, error, row);
    jpeg_destroy_decompress(&info);
    if (!ok) {
        out = DecodedImage{};
    }
    return ok;
}

}  // namespace marlin::swf
