/*
 * Tests CAviMovieWriter from construction with a code, quality and frame rate, through
 * AppendFrame, to finishing the file with ReleaseAll or destruction. The tests show the file and
 * encoder being opened on the first AppendFrame. Any failure puts the writer in a failed state,
 * and every later append then fails at once. Recordings are read back with external tools through
 * the test_media helpers. A parameterized suite covers each code in a table and skips codes whose
 * encoder the linked libavcodec lacks.
 */
#include "record/avi_movie_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "record/compressor_table.h"
#include "record/fourcc.h"
#include "tests/record/test_media.h"

namespace marlin {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Every picture is built at this size by GradientDib, and most appends pass the same size.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// With no frame appended, the writer stays waiting, so no file exists before or after it is
// destroyed.
TEST(AviMovieWriter, WriterWithoutFramesLeavesNoFile) {
    TempDir dir;
    const std::string path = dir.File("intro.avi");
    {
        CAviMovieWriter writer(path, MakeFourcc("XVID"), 80, 15);
        // This is the error text before anything has failed.
        EXPECT_EQ(writer.GetLastErrorText(), "Method Succeeded");
        EXPECT_EQ(writer.GetState(), CAviMovieWriter::kWaitingForFirstFrame);
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(AviMovieWriter, UnknownCodeFailsAtFirstFrameAndEveryLaterAppendAtOnce) {
    TempDir dir;
    const std::string path = dir.File("intro.avi");
    // "ZZZZ" is not in the compressor table, but the constructor does not look it up, so the
    // failure appears only at the first append.
    CAviMovieWriter writer(path, MakeFourcc("ZZZZ"), 80, 15);
    const auto picture = test::GradientDib(kWidth, kHeight, 32);
    EXPECT_EQ(writer.AppendFrame(kWidth, kHeight, picture.data(), 32), E_FAIL);
    EXPECT_EQ(writer.GetLastErrorText(),
              "Unable to Create Compressed Stream: Check your CODEC options");
    EXPECT_EQ(writer.GetState(), CAviMovieWriter::kFailed);
    // A writer in kFailed does not retry. Unlike a failed write, a failed open leaves FrameCounter
    // at 0.
    EXPECT_EQ(writer.AppendFrame(kWidth, kHeight, picture.data(), 32), E_FAIL);
    EXPECT_EQ(writer.FrameCounter(), 0);
    // The file was created before the encoder was looked for; it holds no frames.
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST(AviMovieWriter, OpenFailuresKeepTheirOwnMessages) {
    TempDir dir;
    const auto picture = test::GradientDib(kWidth, kHeight, 24);
    struct Case {
        std::string path;
        int frameRate;
        int width;
        int bitsPerPixel;
        const char* message;
    };
    // Each case breaks one step of opening and expects that step's own message: a missing folder,
    // a frame rate of 0, 16 bits per pixel, and a width of 0.
    const Case cases[] = {
        {dir.File("no/such/folder/x.avi"), 15, kWidth, 24, "Unable to Create the Movie File"},
        {dir.File("rate0.avi"), 0, kWidth, 24, "Unable to Create Video Stream in the Movie File"},
        {dir.File("depth16.avi"), 15, kWidth, 16, "Unable to Set Video Stream Format"},
        {dir.File("width0.avi"), 15, 0, 24, "Unable to Allocate Memory on Heap"},
    };
    for (const Case& c : cases) {
        CAviMovieWriter writer(c.path, MakeFourcc("XVID"), 80, c.frameRate);
        EXPECT_EQ(writer.AppendFrame(c.width, kHeight, picture.data(), c.bitsPerPixel), E_FAIL)
            << c.message;
        EXPECT_EQ(writer.GetLastErrorText(), c.message);
        // Once an open has failed, even a valid picture fails.
        EXPECT_EQ(writer.AppendFrame(kWidth, kHeight, picture.data(), 24), E_FAIL);
    }
}

TEST(AviMovieWriter, FailedWriteStillCountsItsFrameAndFinishesTheFile) {
    TempDir dir;
    const std::string path = dir.File("size.avi");
    const auto picture = test::GradientDib(kWidth, kHeight, 24);
    CAviMovieWriter writer(path, MakeFourcc("MJPG"), 80, 15);
    ASSERT_EQ(writer.AppendFrame(kWidth, kHeight, picture.data(), 24), S_OK);
    ASSERT_EQ(writer.AppendFrame(kWidth, kHeight, picture.data(), 24), S_OK);
    // A picture that does not fit the open stream cannot be written.
    EXPECT_EQ(writer.AppendFrame(kWidth, kHeight, nullptr, 24), E_FAIL);
    EXPECT_EQ(writer.GetLastErrorText(), "Unable to Write Video Stream to the output Movie File");
    // The failed write still counts as a frame, so the counter reaches 3, but the file holds only
    // the two frames that were written (nb_read_frames is 2).
    EXPECT_EQ(writer.FrameCounter(), 3);
    EXPECT_EQ(writer.AppendFrame(kWidth, kHeight, picture.data(), 24), E_FAIL);
    EXPECT_EQ(writer.FrameCounter(), 3);
    EXPECT_EQ(test::ProbeStream(path, "nb_read_frames"), "2");
}

// A disk that refuses the data: pictures too large for the write buffer
// fail a later append (they are written on the writer's own thread), with
// the write's message, and every append after it at once; small pictures
// that the buffer still takes fail when the file is finished, and the
// writer's text says so.
TEST(AviMovieWriter, FullDiskIsReportedNotPassedForSuccess) {
    // /dev/full refuses every write for lack of space, so the test runs only where that device
    // exists.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    std::vector<std::uint8_t> noise = test::GradientDib(kWidth, kHeight, 24);
    // A linear congruential generator fills the picture with noise that MJPG cannot shrink. Each
    // frame is then large enough to overflow the write buffer.
    std::uint32_t seed = 12345;
    for (std::uint8_t& byte : noise) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    CAviMovieWriter large("/dev/full", MakeFourcc("MJPG"), 100, 15);
    int failedAt = -1;
    // Appends stop at the first failure, with at most 200 tries.
    for (int i = 0; i < 200 && failedAt < 0; ++i) {
        if (large.AppendFrame(kWidth, kHeight, noise.data(), 24) == E_FAIL) {
            failedAt = i;
        }
    }
    // The first append must succeed, because the refused write is reported by a later append.
    ASSERT_GT(failedAt, 0);
    EXPECT_EQ(large.GetLastErrorText(), "Unable to Write Video Stream to the output Movie File");
    EXPECT_EQ(large.GetState(), CAviMovieWriter::kFailed);
    EXPECT_EQ(large.AppendFrame(kWidth, kHeight, noise.data(), 24), E_FAIL);

    const auto smooth = test::GradientDib(kWidth, kHeight, 24);
    // At quality 80, smooth gradients stay small enough for the buffer to take, so no append fails
    // before ReleaseAll.
    CAviMovieWriter small("/dev/full", MakeFourcc("MJPG"), 80, 15);
    for (int i = 0; i < 5; ++i) {
        small.AppendFrame(kWidth, kHeight, smooth.data(), 24);
    }
    EXPECT_FALSE(small.HasFailed());
    small.ReleaseAll();
    EXPECT_EQ(small.GetLastErrorText(), "Unable to Write Video Stream to the output Movie File");
    EXPECT_TRUE(small.HasFailed());
}

struct CodecCase {
    const char* fourcc;
    const char* codecName;  // as ffprobe names the stream's codec
    int bitsPerPixel;
    // DIB gets 0.01 because raw video should decode almost exactly. The lossless codes get 3, and
    // the rest get 4.
    double tolerance;  // mean difference per channel, 0..255
};

class AviCodecs : public ::testing::TestWithParam<CodecCase> {};

// Each code records 16 frames at 15 fps, quality 80; the file reads back
// with the real tools as a 15/1 stream of that codec, with at least one key frame
// in every 15 frames, and its first frame is the picture that was handed in.
TEST_P(AviCodecs, RecordingReadsBackWithRateCodecAndPicture) {
    const CodecCase& c = GetParam();
    const CompressorInfo* info = FindCompressor(MakeFourcc(c.fourcc));
    ASSERT_NE(info, nullptr);
    if (!EncoderAvailable(*info)) {
        GTEST_SKIP() << "the linked libavcodec has no " << info->encoder;
    }
    TempDir dir;
    const std::string path = dir.File("movie.avi");
    const auto first = test::GradientDib(kWidth, kHeight, c.bitsPerPixel);
    {
        CAviMovieWriter writer(path, MakeFourcc(c.fourcc), 80, 15);
        for (int i = 0; i < 16; ++i) {
            const auto picture =
                i == 0 ? first : test::GradientDib(kWidth, kHeight, c.bitsPerPixel, i * 4);
            ASSERT_EQ(writer.AppendFrame(kWidth, kHeight, picture.data(), c.bitsPerPixel), S_OK)
                << writer.GetLastErrorText();
        }
        // The file is finished inside the scope so that HasFailed can be checked before the writer
        // is destroyed.
        writer.ReleaseAll();
        EXPECT_FALSE(writer.HasFailed()) << writer.GetLastErrorText();
    }
    EXPECT_EQ(test::ProbeStream(path, "codec_name"), c.codecName);
    EXPECT_EQ(test::ProbeStream(path, "r_frame_rate"), "15/1");
    EXPECT_EQ(test::ProbeStream(path, "nb_read_frames"), "16");
    // The probe prints the stream index and then its title tag, so this expects stream 0 to be
    // titled "Video Stream".
    EXPECT_EQ(test::ProbeStream(path, "index:stream_tags=title"), "0\nVideo Stream");
    const std::string tag = test::ProbeStream(path, "codec_tag_string");
    if (std::string(c.fourcc) != "DIB ") {
        EXPECT_EQ(tag, c.fourcc);
    }
    const std::vector<bool> keys = test::ProbeKeyFrames(path);
    ASSERT_EQ(keys.size(), 16u);
    EXPECT_TRUE(keys[0]);
    // sinceKey counts frames since the last key frame. With a key only at frame 0, frame 15 would
    // reach 15 and fail, so some frame from 1 to 15 must be a key.
    int sinceKey = 0;
    for (bool key : keys) {
        sinceKey = key ? 0 : sinceKey + 1;
        EXPECT_LT(sinceKey, 15) << ::testing::PrintToString(keys);
    }
    const auto decoded = test::DecodeFrameBgr24(path, 0);
    // Only frame 0 is compared, against the picture appended first, after decoding it to BGR24.
    EXPECT_LT(test::MeanDifference(first, c.bitsPerPixel, decoded, kWidth, kHeight), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AviCodecs,
    ::testing::Values(CodecCase{"XVID", "mpeg4", 32, 4}, CodecCase{"DIVX", "mpeg4", 24, 4},
                      CodecCase{"MJPG", "mjpeg", 24, 4}, CodecCase{"HFYU", "huffyuv", 32, 3},
                      CodecCase{"FFV1", "ffv1", 24, 3}, CodecCase{"H264", "h264", 32, 4},
                      CodecCase{"X264", "h264", 24, 4}, CodecCase{"MP42", "msmpeg4v2", 24, 4},
                      CodecCase{"MP43", "msmpeg4v3", 32, 4}, CodecCase{"WMV1", "wmv1", 24, 4},
                      CodecCase{"WMV2", "wmv2", 24, 4}, CodecCase{"FLV1", "flv1", 24, 4},
                      CodecCase{"DIB ", "rawvideo", 24, 0.01}),
    [](const ::testing::TestParamInfo<CodecCase>& info) {
        // Test names must not contain spaces, so the trailing space of "DIB " is dropped.
        std::string name = info.param.fourcc;
        return name == "DIB " ? std::string("DIB") : name;
    });

TEST(AviMovieWriter, HigherQualityGivesALargerFile) {
    TempDir dir;
    auto record = [&](int quality) {
        const std::string path = dir.File("q" + std::to_string(quality) + ".avi");
        // Only the quality differs between the two recordings, which use the same five pictures.
        CAviMovieWriter writer(path, MakeFourcc("XVID"), quality, 15);
        for (int i = 0; i < 5; ++i) {
            const auto picture = test::GradientDib(kWidth, kHeight, 24, i * 9);
            EXPECT_EQ(writer.AppendFrame(kWidth, kHeight, picture.data(), 24), S_OK);
        }
        writer.ReleaseAll();
        return fs::file_size(path);
    };
    EXPECT_GT(record(100), record(1));
}

TEST(AviMovieWriter, KeptCompressorStateReachesTheEncoder) {
    const CompressorInfo* info = FindCompressor(MakeFourcc("H264"));
    ASSERT_NE(info, nullptr);
    if (!EncoderAvailable(*info)) {
        GTEST_SKIP() << "no H.264 encoder";
    }
    TempDir dir;
    auto record = [&](const std::string& state) {
        // Each call reuses the same path, so each recording overwrites the previous one before it
        // is read.
        const std::string path = dir.File("state.avi");
        CAviMovieWriter writer(path, MakeFourcc("H264"), 80, 15);
        writer.SetCompressorState(state.data(), static_cast<std::uint32_t>(state.size()));
        const auto picture = test::GradientDib(kWidth, kHeight, 24);
        EXPECT_EQ(writer.AppendFrame(kWidth, kHeight, picture.data(), 24), S_OK);
        writer.ReleaseAll();
        // The whole file is returned as text so the encoder's settings string can be searched.
        const auto bytes = test::ReadFileBytes(path);
        return std::string(bytes.begin(), bytes.end());
    };
    // The encoder writes its settings into the stream; the fastest preset
    // turns CABAC off.
    EXPECT_NE(record("preset=ultrafast\n").find("cabac=0"), std::string::npos);
    // An empty state leaves the encoder defaults, which have CABAC on.
    EXPECT_NE(record("").find("cabac=1"), std::string::npos);
    // A value outside the option's list is ignored, not passed on.
    EXPECT_NE(record("preset=bogus\n").find("cabac=1"), std::string::npos);
}

TEST(CompressorTable, QualityMapsOntoEachScale) {
    struct Case {
        QualityScale scale;
        int quality;
        int value;
    };
    // On QScale, quality 1 gives 31, 100 gives 1, 80 gives 8, and 0 also gives 31. On Crf, quality
    // 1 gives 51, 100 gives 1, and 80 gives 12. Lossless gives 0 at any quality.
    const Case cases[] = {{QualityScale::QScale, 1, 31}, {QualityScale::QScale, 100, 1},
                          {QualityScale::QScale, 80, 8}, {QualityScale::QScale, 0, 31},
                          {QualityScale::Crf, 1, 51},    {QualityScale::Crf, 100, 1},
                          {QualityScale::Crf, 80, 12},   {QualityScale::Lossless, 50, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(EncoderQualityValue(c.scale, c.quality), c.value) << c.quality;
    }
    // Lookup ignores letter case, so both spellings find the same entry.
    EXPECT_EQ(FindCompressor(MakeFourcc("xvid")), FindCompressor(MakeFourcc("XVID")));
    // 1145656920 is 0x44495658, and FourccText reads it lowest byte first: 0x58 'X', 0x56 'V',
    // 0x49 'I', 0x44 'D'.
    EXPECT_EQ(FourccText(1145656920u), "XVID");
}

}  // namespace
}  // namespace marlin
