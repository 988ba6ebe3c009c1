// PNG data of DefineBitsJPEG2/3/4 through libpng, read from memory.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "swf/image/image_decoders.h"

namespace marlin::swf {

namespace {

// Read state shared by the libpng callbacks through the io and error pointers. `at` is the next
// unread byte and never passes `size`; `message` holds the last text given to OnError.
struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
    std::string message;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    // The bound is written as a subtraction so it cannot overflow: since at ≤ size, size - at is
    // exactly the bytes left. png_error does not return; it goes through OnError.
    if (count > src->size - src->at) {
        png_error(png, "data ends early");
    }
    std::memcpy(out, src->data + src->at, count);
    src->at += count;
}

// Keeps libpng's text for Decode's error string, then jumps back to the setjmp in Decode, which
// returns false.
void OnError(png_structp png, png_const_charp message) {
    auto* src = static_cast<Source*>(png_get_error_ptr(png));
    src->message = message;
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop a decode.
void OnWarning(png_structp, png_const_charp) {}

bool Decode(png_structp png, png_infop info, DecodedImage& out, std::vector<png_byte>& row,
            Source& src, std::string& error) {
    // Returns a second time, with a nonzero value, when OnError jumps back. For this reason the
    // row buffer belongs to DecodePng and is passed in: a vector local to this function would have
    // its destructor skipped by the longjmp.
    if (setjmp(png_jmpbuf(png)) != 0) {
        error = "PNG: " + src.message;
        return false;
    }
    png_set_read_fn(png, &src, ReadBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!AcceptableSize(width, height)) {
        error = "PNG: picture too large";
        return false;
    }
    // Whatever the file holds comes out as 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // For a non-interlaced file this is 1, and for Adam7 it is 7. Each pass writes every row back
    // into the same place in the full buffer, so all rows must stay allocated until the last pass.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    const std::size_t w = width;
    // Interlaced pictures come in several passes over every row, so the
    // straight colours are kept until the last pass.
    std::vector<png_byte>& rgba = row;
    // After the transforms each pixel is four bytes, so row y starts at byte y*w*4. For example,
    // at width 3, row 2 starts at byte 24.
    rgba.assign(w * height * 4, 0);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, rgba.data() + y * w * 4, nullptr);
        }
    }
    png_read_end(png, nullptr);
    out.pixels.resize(w * height);
    // Each pixel goes to PremultipliedPixel as the straight R, G, B, A bytes that libpng produced.
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const png_byte* p = rgba.data() + i * 4;
        out.pixels[i] = PremultipliedPixel(p[0], p[1], p[2], p[3]);
    }
    return true;
}

}  // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage& out, std::string& error) {
    Source src{data, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, OnError, OnWarning);
    if (png == nullptr) {
        error = "PNG: could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "PNG: could not start";
        return false;
    }
    // libpng itself rejects a larger width or height during png_read_info, reporting it through
    // OnError.
    png_set_user_limits(png, kMaxBitmapSide, kMaxBitmapSide);
    std::vector<png_byte> rows;
    const bool ok = Decode(png, info, out, rows, src, error);
    png_destroy_read_struct(&png, &info, nullptr);
    // A failed decode may already have set the width and height. The result is reset so callers
    // never see a half-filled image.
    if (!ok) {
        out = DecodedImage{};
    }
    return ok;
}

}  // namespace marlin::swf
