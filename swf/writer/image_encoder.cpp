// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "swf/writer/image_encoder.h"

namespace marlin::swf::writer {

// libjpeg compresses into a memory buffer it allocates itself. Only the red, green and blue
// channels are written, so alpha is dropped.
std::vector<std::uint8_t> EncodeJpeg(const RgbaPicture& picture, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg grows `buffer` as needed. After jpeg_finish_compress, `buffer` and `size` describe
    // the whole file.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it must come after the input description. Passing
    // TRUE to jpeg_set_quality keeps the quantisation values within baseline limits.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution colour keeps sharp colour edges in small fixtures.
    for (int c = 0; c < 3; ++c) {
        // These settings must follow jpeg_set_defaults, which would otherwise reset them. With
        // every factor at 1, colour is not subsampled.
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(picture.width) * 3);
    // One row is converted and written per pass. jpeg_write_scanlines advances next_scanline.
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < picture.width; ++x) {
            const Rgba c = picture.At(x, y);
            row[static_cast<std::size_t>(x) * 3] = c.r;
            row[static_cast<std::size_t>(x) * 3 + 1] = c.g;
            row[static_cast<std::size_t>(x) * 3 + 2] = c.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The encoded bytes are copied out before the library's buffer is freed with free().
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<std::uint8_t> EncodePng(const RgbaPicture& picture) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands each chunk of output to this callback, which appends it to `out` through the io
    // pointer. No flush function is given.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* sink = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            sink->insert(sink->end(), data, data + n);
        },
        nullptr);
    // The image is 8 bits per channel, RGBA, and not interlaced.
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * 4);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgba c = picture.At(x, y);
            // Each pixel's four bytes are copied into the row in the order Rgba holds them in
            // memory.
            std::memcpy(&row[static_cast<std::size_t>(x) * 4], &c, 4);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> EncodeGif(const RgbaPicture& picture) {
    // A palette of the picture's own colours; index 0 is the transparent one.
    std::map<std::uint32_t, int> index;
    // The real colours start at index 1. Index 0 is reserved as the transparent entry.
    std::vector<GifColorType> colours{{0, 0, 0}};
    std::vector<GifPixelType> pixels;
    pixels.reserve(picture.pixels.size());
    for (const Rgba& c : picture.pixels) {
        if (c.a == 0) {
            pixels.push_back(0);
            continue;
        }
        // The key ignores alpha, so a partly transparent pixel shares the entry of its opaque
        // colour and loses its alpha.
        const std::uint32_t key = static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b;
        // emplace returns the existing index when the colour was seen before. A new colour is
        // offered the next slot, but it is stored only while the table has fewer than 256 entries.
        auto [it, added] = index.emplace(key, static_cast<int>(colours.size()));
        if (added && colours.size() < 256) {
            colours.push_back(GifColorType{c.r, c.g, c.b});
        }
        // Once 255 real colours are stored, a new colour is offered index 256 and ends up at 255,
        // the last stored colour.
        pixels.push_back(static_cast<GifPixelType>(std::min(it->second, 255)));
    }
    // The table is padded to exactly 256 entries so that it matches the size passed to
    // GifMakeMapObject.
    colours.resize(256, GifColorType{0, 0, 0});
    std::vector<std::uint8_t> out;
    int error = 0;
    // giflib passes each block of output to this function, which appends it to `out` through
    // UserData.
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* data, int n) {
            auto* sink = static_cast<std::vector<std::uint8_t>*>(g->UserData);
            sink->insert(sink->end(), data, data + n);
            return n;
        },
        &error);
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    // Setting true selects GIF89, which the graphics control extension below needs.
    EGifSetGifVersion(gif, true);
    // The screen uses a colour resolution of 8, background index 0 and the global table.
    EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map);
    // The block is a flag byte with the transparency bit set, a zero delay, and the transparent
    // index.
    const GifByteType control[4] = {0x01, 0, 0, 0};  // transparent colour: index 0
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr);
    for (int y = 0; y < picture.height; ++y) {
        // The pixels are stored row after row, so row y starts at y * width.
        EGifPutLine(gif, pixels.data() + static_cast<std::ptrdiff_t>(y) * picture.width,
                    picture.width);
    }
    // Closing writes the trailer and frees `gif`. The colour map is freed separately afterwards.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

std::vector<std::uint8_t> Zlib(const std::vector<std::uint8_t>& bytes) {
    // compressBound gives the largest possible output. compress2 at level 9 writes the true length
    // back into `size`, and the vector is shrunk to it.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(size);
    compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9);
    out.resize(size);
    return out;
}

std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> SplitJpegTables(
    const std::vector<std::uint8_t>& jpeg) {
    // Both parts start with the start-of-image marker FF D8, and the walk begins just after it.
    std::vector<std::uint8_t> tables{0xFF, 0xD8}, image{0xFF, 0xD8};
    std::size_t at = 2;
    // The walk goes segment by segment for as long as a marker byte and a 2-byte length are
    // present.
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const std::uint8_t marker = jpeg[at + 1];
        if (marker == 0xDA) {
            break;  // the scan and everything after it belongs to the picture
        }
        // The length is big-endian and counts its own two bytes, so a segment spans 2 + length
        // bytes. For example, FF E0 00 10 at offset 2 copies 18 bytes and moves to offset 20.
        const std::size_t length = static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
        // Quantisation tables (DB) and Huffman tables (C4) go to `tables`. Every other segment
        // before the scan, such as APPn or the frame header, stays with the picture.
        std::vector<std::uint8_t>& to = marker == 0xDB || marker == 0xC4 ? tables : image;
        to.insert(to.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at),
                  jpeg.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
        at += 2 + length;
    }
    // The tables part is closed with an end-of-image marker FF D9.
    tables.push_back(0xFF);
    tables.push_back(0xD9);
    // Everything from the stopping point on, including the scan data and the original end marker,
    // goes to the picture.
    image.insert(image.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
    return {tables, image};
}

}  // namespace marlin::swf::writer
