// Bitmap tags written by the movie writer in every format, parsed and
// decoded: the pixels that come out, and the error values of damaged or
// oversized pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "swf/image/bitmap_decoder.h"
#include "swf/parser.h"
#include "swf/writer/swf_writer.h"

namespace marlin::swf::test {
namespace {

using writer::MovieWriter;
using writer::RgbaPicture;

// Four 8 x 8 blocks (JPEG keeps flat blocks nearly exact): opaque red, half
// transparent green, opaque blue and fully transparent white.
RgbaPicture Blocks() {
    // The picture is 16 x 16 and holds one colour per 8 x 8 block, so every pixel is a flat
    // colour.
    return writer::MakePicture(16, 16, [](int x, int y) {
        // Blocks are numbered row by row: pixel (10, 3) falls in block 0 * 2 + 1 = 1, which is
        // half transparent green, and pixel (3, 12) falls in block 2, which is blue.
        const int block = (y / 8) * 2 + x / 8;
        const Rgba colours[] = {
            {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}, {255, 255, 255, 0}};
        return colours[block];
    });
}

// What a format keeps of a picture's alpha.
enum class AlphaKept { None, Full, OnOrOff };

// Returns null when the id names nothing or when it names a character that is not a
// BitmapDefinition.
const BitmapDefinition* FindBitmap(const Movie& movie, std::uint16_t id) {
    const Character* c = movie.Find(id);
    return c ? std::get_if<BitmapDefinition>(c) : nullptr;
}

// Each case holds the tag code the parsed bitmap must report and what its format keeps of alpha.
// It also holds the largest per-channel difference allowed and a writer step that defines the
// picture and returns its character id.
struct DecodeCase {
    const char* name;
    int tagCode;
    AlphaKept alpha;
    int tolerance;
    std::function<std::uint16_t(MovieWriter&)> define;
};

class BitmapDecode : public ::testing::TestWithParam<DecodeCase> {};

// The expected colour starts from the source pixel. Alpha is forced to 255 when the format drops
// alpha, or for OnOrOff when alpha is nonzero, and the colour is then premultiplied with rounding.
// Half transparent green (0, 255, 0, 128) should come out as alpha 128 and green (255 * 128 + 127)
// / 255 = 128. In the OnOrOff case it stays green 255 at alpha 255.
TEST_P(BitmapDecode, PixelsComeOutPremultipliedAsWritten) {
    const DecodeCase& c = GetParam();
    MovieWriter w(16, 16);
    const std::uint16_t id = c.define(w);
    const std::vector<std::uint8_t> bytes = w.Finish();
    const ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed.result.ok());
    const BitmapDefinition* bitmap = FindBitmap(*parsed.movie, id);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->tagCode, c.tagCode);
    const ImageResult result = DecodeBitmap(*bitmap);
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.image->width, 16);
    ASSERT_EQ(result.image->height, 16);
    const RgbaPicture source = Blocks();
    int worst = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            Rgba want = source.At(x, y);
            if (c.alpha == AlphaKept::None) {
                want.a = 255;
            } else if (c.alpha == AlphaKept::OnOrOff && want.a != 0) {
                want.a = 255;
            }
            // Pixels are stored row-major, with 16 per row.
            const std::uint32_t got = result.image->pixels[static_cast<std::size_t>(y * 16 + x)];
            const int expected[4] = {want.a, (want.r * want.a + 127) / 255,
                                     (want.g * want.a + 127) / 255, (want.b * want.a + 127) / 255};
            for (int k = 0; k < 4; ++k) {
                // Each pixel is packed with alpha in the top byte, followed by red, green and
                // blue, so k = 0 reads bits 24 to 31.
                const int channel = static_cast<int>((got >> (24 - 8 * k)) & 0xFF);
                worst = std::max(worst, std::abs(channel - expected[k]));
            }
        }
    }
    // Only the single worst channel over all 256 pixels is checked, against 0 for the exact
    // formats and 6 for the lossy ones.
    EXPECT_LE(worst, c.tolerance);
}

// The last argument names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, BitmapDecode,
    ::testing::Values(
        DecodeCase{"Lossless32", 20, AlphaKept::None, 0,
                   [](MovieWriter& w) { return w.DefineBitsLossless(Blocks(), false, 5); }},
        DecodeCase{"Lossless2Argb", 36, AlphaKept::Full, 1,
                   [](MovieWriter& w) { return w.DefineBitsLossless(Blocks(), true, 5); }},
        DecodeCase{"LosslessColourMapped", 20, AlphaKept::None, 0,
                   [](MovieWriter& w) { return w.DefineBitsLossless(Blocks(), false, 3); }},
        DecodeCase{"Lossless2ColourMapped", 36, AlphaKept::Full, 1,
                   [](MovieWriter& w) { return w.DefineBitsLossless(Blocks(), true, 3); }},
        DecodeCase{"Lossless15Bit", 20, AlphaKept::None, 0,
                   [](MovieWriter& w) { return w.DefineBitsLossless(Blocks(), false, 4); }},
        DecodeCase{"Jpeg2Jpeg", 21, AlphaKept::None, 6,
                   [](MovieWriter& w) { return w.DefineBitsJpeg2(writer::EncodeJpeg(Blocks())); }},
        DecodeCase{"Jpeg2Png", 21, AlphaKept::Full, 1,
                   [](MovieWriter& w) { return w.DefineBitsJpeg2(writer::EncodePng(Blocks())); }},
        DecodeCase{"Jpeg2Gif", 21, AlphaKept::OnOrOff, 0,
                   [](MovieWriter& w) { return w.DefineBitsJpeg2(writer::EncodeGif(Blocks())); }},
        DecodeCase{"Jpeg3AlphaPlane", 35, AlphaKept::Full, 6,
                   [](MovieWriter& w) {
                       // The alpha plane goes with colours stored premultiplied.
                       RgbaPicture premultiplied = Blocks();
                       std::vector<std::uint8_t> alpha;
                       for (Rgba& p : premultiplied.pixels) {
                           // The alpha plane is taken from the source before the colours are
                           // overwritten.
                           alpha.push_back(p.a);
                           // Each colour is premultiplied and made opaque, so half transparent
                           // green is stored as (0, 128, 0, 255) with 128 in the plane.
                           p = Rgba{static_cast<std::uint8_t>((p.r * p.a + 127) / 255),
                                    static_cast<std::uint8_t>((p.g * p.a + 127) / 255),
                                    static_cast<std::uint8_t>((p.b * p.a + 127) / 255), 255};
                       }
                       return w.DefineBitsJpeg3(writer::EncodeJpeg(premultiplied), alpha);
                   }},
        DecodeCase{"Jpeg4Png", 90, AlphaKept::Full, 1,
                   [](MovieWriter& w) {
                       return w.DefineBitsJpeg3(writer::EncodePng(Blocks()), {}, true);
                   }},
        DecodeCase{"DefineBitsWithTables", 6, AlphaKept::None, 6,
                   [](MovieWriter& w) {
                       // Two pictures share the movie's one JPEGTables tag.
                       w.DefineBitsWithTables(writer::EncodeJpeg(Blocks()));
                       // Only the second picture's id is returned and checked.
                       return w.DefineBitsWithTables(writer::EncodeJpeg(Blocks()));
                   }}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// A JPEG whose frame header claims `width` x `height`.
std::vector<std::uint8_t> JpegClaiming(int width, int height) {
    std::vector<std::uint8_t> jpeg = writer::EncodeJpeg(Blocks());
    // The bound i + 8 < size keeps every patched byte inside the buffer. Only the first 0xFF 0xC0
    // pair is changed, and if there is none the JPEG comes back unchanged.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // The height is written first and then the width, each as two big-endian bytes after
            // the marker's length and precision fields.
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return jpeg;
}

// A GIF whose logical screen claims `width` x `height`.
std::vector<std::uint8_t> GifClaiming(int width, int height) {
    std::vector<std::uint8_t> gif = writer::EncodeGif(Blocks());
    // The GIF header stores the logical screen width and height as little-endian 16-bit values
    // right after the six-byte signature.
    gif[6] = static_cast<std::uint8_t>(width);
    gif[7] = static_cast<std::uint8_t>(width >> 8);
    gif[8] = static_cast<std::uint8_t>(height);
    gif[9] = static_cast<std::uint8_t>(height >> 8);
    return gif;
}

// Builds the definition directly rather than through the writer, so the size fields and data can
// disagree. The data is the zlib stream that the decoder inflates.
BitmapDefinition Lossless(std::uint8_t format, std::uint16_t width, std::uint16_t height,
                          std::vector<std::uint8_t> data) {
    BitmapDefinition b;
    b.kind = BitmapDefinition::Kind::Lossless;
    b.tagCode = 20;
    b.format = format;
    b.width = width;
    b.height = height;
    b.data = std::move(data);
    return b;
}

// The kind is left at its default, and only the tag code chooses how the data is read.
BitmapDefinition Embedded(int tagCode, std::vector<std::uint8_t> data,
                          std::vector<std::uint8_t> alpha = {}) {
    BitmapDefinition b;
    b.tagCode = tagCode;
    b.data = std::move(data);
    b.alpha = std::move(alpha);
    return b;
}

TEST(BitmapDecodeErrors, DamagedOrOversizedPicturesAreErrorValuesWithTheirTag) {
    // The stream inflates to 16 * 16 * 4 = 1024 zero bytes, which is enough for the 16 x 16 cases.
    // Declaring 16 x 32 asks for twice that, which is why that case reports fewer pixels.
    const std::vector<std::uint8_t> pixels = writer::Zlib(std::vector<std::uint8_t>(16 * 16 * 4));
    std::vector<std::uint8_t> png = writer::EncodePng(Blocks());
    // Cutting the PNG to half its size removes its later chunks.
    png.resize(png.size() / 2);
    std::vector<std::uint8_t> brokenZlib = pixels;
    // Flipping one byte in the middle of the compressed data breaks inflation.
    brokenZlib[brokenZlib.size() / 2] ^= 0xFF;
    const struct {
        const char* what;
        BitmapDefinition bitmap;
        const char* errorMentions;
    } cases[] = {
        {"huge lossless", Lossless(5, 8192, 8192, pixels), "too large"},
        {"empty lossless", Lossless(5, 0, 16, pixels), "too large or empty"},
        {"lossless pixels missing", Lossless(5, 16, 32, pixels), "fewer pixels"},
        {"lossless zlib damaged", Lossless(5, 16, 16, brokenZlib), "zlib"},
        {"unknown lossless format", Lossless(7, 16, 16, pixels), "unknown lossless format"},
        {"not an image", Embedded(21, {1, 2, 3, 4, 5, 6, 7, 8}), "JPEG"},
        {"huge JPEG", Embedded(21, JpegClaiming(60000, 60000)), "too large"},
        {"truncated PNG", Embedded(21, png), "PNG"},
        {"huge GIF", Embedded(21, GifClaiming(9000, 9000)), "too large"},
        {"damaged alpha plane", Embedded(35, writer::EncodeJpeg(Blocks()), {0x78, 0x9c, 1, 2}),
         "alpha plane"},
    };
    for (const auto& c : cases) {
        const ImageResult result = DecodeBitmap(c.bitmap);
        EXPECT_FALSE(result.ok()) << c.what;
        // Even a failed result carries the tag code of the bitmap it came from.
        EXPECT_EQ(result.tagCode, c.bitmap.tagCode) << c.what;
        // Each case only checks that the error contains a short phrase, not its whole wording.
        EXPECT_NE(result.error.find(c.errorMentions), std::string::npos)
            << c.what << ": " << result.error;
    }
}

}  // namespace
}  // namespace marlin::swf::test
