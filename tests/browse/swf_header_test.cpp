// The header reader against hand-built files: the size limits, the bit
// layout of the rectangle, the 8.8 rate, compressed and damaged bodies, and
// what one call costs in file reads.
#include <gtest/gtest.h>

#include <string>

#include "browse/swf_header_reader.h"
#include "tests/browse/swf_test_files.h"

namespace marlin {
namespace {

using test::Bytes;
using test::SwfFields;

// Builds the header fields for one case. yMin keeps its default of 0, so the expected height is
// yMax divided by 20 and truncated: 8019 twips give 400.
SwfFields Fields(int nbits, std::int32_t xMin, std::int32_t xMax, std::int32_t yMax,
                 std::uint8_t fraction, std::uint8_t whole, std::uint16_t count) {
    SwfFields f;
    f.nbits = nbits;
    f.xMin = xMin;
    f.xMax = xMax;
    f.yMax = yMax;
    f.rateFraction = fraction;
    f.rateWhole = whole;
    f.frameCount = count;
    return f;
}

// A zlib file whose first 8 bytes (signature, version and little-endian length) are intact. The
// compressed body after them is overwritten with a pattern derived from each byte's index, so it
// no longer inflates.
Bytes Damaged() {
    Bytes bytes = test::MakeZlibSwf(SwfFields{});
    for (std::size_t i = 8; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(0xA5 ^ i);
    return bytes;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// One file and what is expected of it: Read's answer, then the width, height, rate and frame count
// GetSwfInfo reports.
struct Case {
    const char* name;
    Bytes bytes;
    bool read;  // what Read answers
    int width, height, fps, frames;
};

class SwfHeaderCases : public ::testing::TestWithParam<Case> {};

TEST_P(SwfHeaderCases, ReportsTheHeaderNumbers) {
    const Case& c = GetParam();
    test::TempFolder folder;
    const std::string path = folder / "movie.swf";
    test::WriteFile(path, c.bytes);

    CSwfHeaderReader reader;
    SwfHeaderRecord record;
    EXPECT_EQ(reader.Read(path, record), c.read);

    // The outputs start at 7 so that a refused file shows GetSwfInfo overwriting them with zeros.
    // GetSwfInfo answers 0 in every case, even when Read refuses the file.
    StageSize size{7, 7};
    int fps = 7, frames = 7;
    EXPECT_EQ(GetSwfInfo(path, size, fps, frames), 0);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    EXPECT_EQ(fps, c.fps);
    EXPECT_EQ(frames, c.frames);
}

// Widths and heights are the twip values divided by 20 and truncated toward zero: 10999 / 20 =
// 549.95 gives 549, -25 / 20 = -1.25 gives -1, and the 31-bit 1073741823 gives 53687091. The rate
// keeps only its whole byte: 0x1D with fraction 0xF8 gives 29, and 25 with 0x80 gives 25. With
// Nbits 0 the rectangle is one zero byte, so the rate starts at body byte 1. A damaged zlib body
// is still read, with all four numbers 0.
INSTANTIATE_TEST_SUITE_P(
    Files, SwfHeaderCases,
    ::testing::Values(
        // 15-bit fields: the header ends 21 bytes into the file.
        Case{"File21BytesIsRefused", test::MakePlainSwf(SwfFields{}, 0), false, 0, 0, 0, 0},
        Case{"File22BytesIsRead", test::MakePlainSwf(SwfFields{}, 1), true, 550, 400, 24, 1},
        Case{"Xmax10999Truncates", test::MakePlainSwf(Fields(15, 0, 10999, 8019, 0, 24, 5)), true,
             549, 400, 24, 5},
        Case{"NegativeXmaxTruncatesTowardZero",
             test::MakePlainSwf(Fields(15, 0, -25, 8000, 0, 24, 5)), true, -1, 400, 24, 5},
        Case{"XminIsNotSubtracted", test::MakePlainSwf(Fields(15, 2000, 11000, 8000, 0, 24, 5)),
             true, 550, 400, 24, 5},
        Case{"NbitsZeroReadsRateFromBodyByteOne",
             test::MakePlainSwf(Fields(0, 0, 0, 0, 0, 12, 777)), true, 0, 0, 12, 777},
        Case{"Nbits31",
             test::MakePlainSwf(Fields(31, -1073741824, 1073741823, 1073741800, 0, 60, 65535)),
             true, 53687091, 53687090, 60, 65535},
        Case{"FractionalRateIsTruncated",
             test::MakePlainSwf(Fields(15, 0, 11000, 8000, 0xF8, 0x1D, 900)), true, 550, 400, 29,
             900},
        Case{"ZlibBody", test::MakeZlibSwf(Fields(16, 0, 12800, 9600, 0, 30, 1234), 5000), true,
             640, 480, 30, 1234},
        Case{"DamagedZlibBodyReadsAsZeros", Damaged(), true, 0, 0, 0, 0},
        Case{"LzmaBody", test::MakeLzmaSwf(Fields(16, 0, 19200, 10800, 0x80, 25, 4321), 5000), true,
             960, 540, 25, 4321},
        // Any first byte but 'C' and 'Z' is decoded as an uncompressed body.
        Case{"TextFileSpellsNumbers", Text("notes about the movie\n"), true, -76, -194, 111, 26998},
        Case{"TooShortTextFile", Text("notes about the movie"), false, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// An empty path, a missing file and a folder are each refused. The record keeps its preset frame
// count of 99, and the overload returning a SwfHeaderInfo yields four numbers that sum to 0.
TEST(SwfHeaderReader, RefusesWhatIsNotAReadableFile) {
    test::TempFolder folder;
    CSwfHeaderReader reader;
    SwfHeaderRecord record;
    record.frameCount = 99;
    for (const std::string& path : {std::string(), folder / "missing.swf", folder.path()}) {
        EXPECT_FALSE(reader.Read(path, record)) << path;
        EXPECT_EQ(record.frameCount, 99) << "a failed read leaves the record untouched";
        const SwfHeaderInfo info = GetSwfInfo(path);
        EXPECT_EQ(info.size.width + info.size.height + info.fps + info.frames, 0);
    }
}

TEST(SwfHeaderReader, KeepsSignatureAndLengthWhenTheBodyIsDamaged) {
    test::TempFolder folder;
    const Bytes bytes = Damaged();
    test::WriteFile(folder / "bad.swf", bytes);
    CSwfHeaderReader reader;
    SwfHeaderRecord record;
    // The signature and file length come from the first 8 bytes, which Damaged leaves intact, so
    // they survive while the decoded rectangle and rate fall back to 0. The length is those four
    // bytes read little-endian.
    ASSERT_TRUE(reader.Read(folder / "bad.swf", record));
    EXPECT_EQ(record.signatureAndVersion[0], 'C');
    EXPECT_EQ(record.fileLength, bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24);
    EXPECT_EQ(record.xMax, 0);
    EXPECT_EQ(record.frameRate, 0.0f);
}

// The 6 MiB of filler lie past the header, and the reader is expected to fetch a single 512-byte
// block. record.xMax holds twips, 11000, not the 550 pixels GetSwfInfo reports.
TEST(SwfHeaderReader, SeveralMegabyteFileCostsOneReadOf512Bytes) {
    test::TempFolder folder;
    const std::string path = folder / "big.swf";
    test::WriteFile(path, test::MakePlainSwf(SwfFields{}, 6 * 1024 * 1024));
    CSwfHeaderReader reader;
    SwfHeaderRecord record;
    ASSERT_TRUE(reader.Read(path, record));
    EXPECT_EQ(reader.BytesReadFromFile(), 512u);
    EXPECT_EQ(reader.ReadCallsOnFile(), 1);
    EXPECT_EQ(record.xMax, 11000);
}

// A reader used again must not decode a short body from the previous file's
// leftovers: a body that stops inside the rectangle reads the same as with a
// fresh reader.
TEST(SwfHeaderReader, ShortBodyDecodesTheSameAfterAnotherFile) {
    test::TempFolder folder;
    // All 31 bits of each field are used, so the reused reader is left holding nonzero bytes that
    // a short body could wrongly pick up.
    const SwfFields big = Fields(31, 123456789, 987654321, 555555555, 0x55, 0x66, 0x7777);
    test::WriteFile(folder / "full.swf", test::MakePlainSwf(big));
    Bytes shortLength = test::MakePlainSwf(SwfFields{}, 40);
    // 11 is 8 start bytes plus 3 body bytes, but 15-bit fields need 9 bytes for the rectangle
    // alone, so the length ends inside it. The 40 filler bytes stay in the file.
    shortLength[4] = 11;  // FileLength covers only 3 body bytes
    shortLength[5] = shortLength[6] = shortLength[7] = 0;
    test::WriteFile(folder / "short.swf", shortLength);

    CSwfHeaderReader fresh, reused;
    SwfHeaderRecord expected, actual;
    ASSERT_TRUE(reused.Read(folder / "full.swf", actual));
    ASSERT_TRUE(fresh.Read(folder / "short.swf", expected));
    ASSERT_TRUE(reused.Read(folder / "short.swf", actual));
    EXPECT_EQ(actual.xMax, expected.xMax);
    EXPECT_EQ(actual.yMax, expected.yMax);
    EXPECT_EQ(actual.frameRate, 0.0f);
    EXPECT_EQ(actual.frameCount, 0);
}

TEST(SwfHeaderReader, BitReadersFollowTheSwfBitOrder) {
    // Nbits = 3 with fields 011 111 100 001: 3, -1, -4, 1.
    const std::uint8_t bytes[22] = {'F',  'W',  'S',  6,    22,   0,    0,   0,
                                    0x1B, 0xF0, 0x80, 0x40, 0x0C, 0x34, 0x12};
    // The top five bits 00011 of 0x1B give Nbits 3, and the next 12 bits span 0x1B, 0xF0 and 0x80.
    // Then 0x40 is the fraction and 0x0C the whole rate, 12 + 64/256 = 12.25. Last, 0x34 0x12 is
    // the count, little-endian.
    CSwfHeaderReader reader;
    ASSERT_TRUE(reader.Parse(bytes, sizeof bytes));
    const SwfHeaderRecord& r = reader.Record();
    EXPECT_EQ(r.xMin, 3);
    EXPECT_EQ(r.xMax, -1);
    EXPECT_EQ(r.yMin, -4);
    EXPECT_EQ(r.yMax, 1);
    EXPECT_FLOAT_EQ(r.frameRate, 12.25f);
    EXPECT_EQ(r.frameCount, 0x1234);
    // As with the 21-byte files above, 21 bytes are refused even though these fields end 15 bytes
    // in.
    EXPECT_FALSE(reader.Parse(bytes, 21));
}

}  // namespace
}  // namespace marlin
