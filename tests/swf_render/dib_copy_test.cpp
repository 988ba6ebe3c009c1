// The DIB layout the frame grabber expects: bottom-up rows, blue first,
// each row padded to a multiple of four bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "swf/player.h"
#include "swf/render/cairo_renderer.h"

namespace marlin::swf {
namespace {

TEST(DibCopy, BottomUpBlueFirstPaddedRows) {
    // 3 x 2 pixels: top row 0x11..., bottom row 0x44...
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    cairo_surface_flush(s);
    const std::uint32_t pixels[2][3] = {{0xFF112233, 0xFF445566, 0xFF778899},
                                        {0xFFAABBCC, 0xFFDDEEF0, 0xFF010203}};
    for (int y = 0; y < 2; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                     y * cairo_image_surface_get_stride(s));
        for (int x = 0; x < 3; ++x) {
            row[x] = pixels[y][x];
        }
    }
    cairo_surface_mark_dirty(s);

    struct Case {
        int bpp;
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        // 9 bytes of pixels + 3 of padding per row; the bottom row first.
        {24, {0xCC, 0xBB, 0xAA, 0xF0, 0xEE, 0xDD, 0x03, 0x02, 0x01, 0, 0, 0,
              0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77, 0, 0, 0}},
        {32, {0xCC, 0xBB, 0xAA, 0xFF, 0xF0, 0xEE, 0xDD, 0xFF, 0x03, 0x02, 0x01, 0xFF,
              0x33, 0x22, 0x11, 0xFF, 0x66, 0x55, 0x44, 0xFF, 0x99, 0x88, 0x77, 0xFF}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(static_cast<std::size_t>(DibStride(3, c.bpp) * 2), c.expected.size());
        std::vector<std::uint8_t> bits(c.expected.size(), 0xAB);  // padding must be cleared
        CopySurfaceToDib(s, bits.data(), c.bpp);
        EXPECT_EQ(bits, c.expected) << c.bpp << " bpp";
    }
    // Other depths are refused and leave the buffer alone.
    std::vector<std::uint8_t> untouched(24, 0xAB);
    CopySurfaceToDib(s, untouched.data(), 16);
    EXPECT_EQ(untouched, std::vector<std::uint8_t>(24, 0xAB));
    cairo_surface_destroy(s);
}

}  // namespace
}  // namespace marlin::swf
