// Embedded video: DefineVideoStream and VideoFrame read back as written, and
// Sorenson H.263 frames encoded at test time by the installed ffmpeg decode to
// the pictures ffmpeg itself decodes, in any order of frames asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "swf/parser.h"
#include "swf/player.h"
#include "swf/video/video_decoder.h"
#include "swf/writer/swf_writer.h"
#include "tests/app/temp_folder.h"
#include "tests/swf/flv_packets.h"

namespace marlin::swf {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFrames = 6;

double MeanDifference(const std::vector<std::uint8_t>& a, const std::uint8_t* b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i % 4 != 3) {
            sum += std::abs(a[i] - b[i]);
        }
    }
    return sum / (a.size() * 3 / 4);
}

// A clip of kFrames test-pattern frames as Sorenson H.263 packets, and the
// RGBA pictures ffmpeg decodes from them. The hue turns 60 degrees a frame,
// so a wrong frame differs from the right one by far more than the codec's
// rounding.
struct Clip {
    std::vector<std::vector<std::uint8_t>> packets;
    std::vector<std::uint8_t> reference;
};

Clip EncodeClip() {
    marlin::test::TempFolder dir;
    const std::string flv = (dir / "clip.flv").string();
    const std::string rgba = (dir / "clip.rgba").string();
    Clip clip;
    if (test::RunFfmpeg("-f lavfi -i testsrc2=size=" + std::to_string(kWidth) + "x" +
                        std::to_string(kHeight) + ":rate=10,hue=h=t*600 -frames:v " +
                        std::to_string(kFrames) + " -c:v flv -g 3 -q:v 3 -f flv '" + flv + "'") &&
        test::RunFfmpeg("-i '" + flv + "' -f rawvideo -pix_fmt rgba '" + rgba + "'")) {
        clip.packets = test::FlvPackets(test::ReadFileBytes(flv), test::kFlvVideo);
        clip.reference = test::ReadFileBytes(rgba);
    }
    return clip;
}

constexpr std::size_t kPictureBytes = kWidth * kHeight * 4;

TEST(VideoTest, SorensonFramesDecodeAsFfmpegDecodesThem) {
    const Clip clip = EncodeClip();
    const auto& packets = clip.packets;
    const auto& reference = clip.reference;
    const std::size_t pictureBytes = kPictureBytes;
    ASSERT_EQ(reference.size(), pictureBytes * kFrames) << "ffmpeg made no clip";
    ASSERT_EQ(packets.size(), static_cast<std::size_t>(kFrames));

    writer::MovieWriter movie(kWidth, kHeight, 10);
    VideoStreamDefinition stream;
    stream.frameCount = kFrames;
    stream.width = kWidth;
    stream.height = kHeight;
    stream.deblocking = 1;
    stream.smoothing = true;
    stream.codec = static_cast<std::uint8_t>(VideoCodec::SorensonH263);
    const std::uint16_t id = movie.DefineVideoStream(stream);
    for (int f = 0; f < kFrames; ++f) {
        movie.VideoFrameTag(id, static_cast<std::uint16_t>(f), packets[f]);
        movie.ShowFrame();
    }
    const std::vector<std::uint8_t> bytes = movie.Finish();
    ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed.result.ok());
    ASSERT_EQ(parsed.movie->videos.count(id), 1u);
    const std::shared_ptr<const VideoStreamDefinition> read = parsed.movie->videos.at(id);
    EXPECT_EQ(read->frameCount, kFrames);
    EXPECT_EQ(read->width, kWidth);
    EXPECT_EQ(read->height, kHeight);
    EXPECT_EQ(read->deblocking, 1);
    EXPECT_TRUE(read->smoothing);
    ASSERT_EQ(read->frames.size(), static_cast<std::size_t>(kFrames));
    EXPECT_EQ(read->frames.at(4), packets[4]);

    std::string warning;
    auto decoder = video::VideoDecoder::Make(read, warning);
    ASSERT_TRUE(decoder) << warning;
    // In order, then back (decoding again from the start) and on.
    for (int f : {0, 1, 2, 5, 3, 4, 0}) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const video::VideoPicture* picture = decoder->Picture(f);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->width, kWidth);
        ASSERT_EQ(picture->height, kHeight);
        // Nearest to its own reference frame, and close to it.
        double own = 0;
        for (int g = 0; g < kFrames; ++g) {
            const double d = MeanDifference(picture->rgba, reference.data() + g * pictureBytes);
            if (g == f) {
                own = d;
            } else {
                EXPECT_GT(d, own) << "closer to frame " << g;
            }
        }
        EXPECT_LT(own, 4.0);
    }
}

// A placed video shows the frame its ratio names, where its matrix puts it.
TEST(VideoTest, PlacedVideoIsDrawnAtItsPlaceWithTheFrameItsRatioNames) {
    const Clip clip = EncodeClip();
    ASSERT_EQ(clip.packets.size(), static_cast<std::size_t>(kFrames)) << "ffmpeg made no clip";
    constexpr int kStageW = 128;
    constexpr int kStageH = 96;
    constexpr int kLeft = 20;
    constexpr int kTop = 10;
    writer::MovieWriter movie(kStageW, kStageH, 10);
    movie.Background({0, 0, 255, 255});
    VideoStreamDefinition stream;
    stream.frameCount = kFrames;
    stream.width = kWidth;
    stream.height = kHeight;
    stream.codec = static_cast<std::uint8_t>(VideoCodec::SorensonH263);
    const std::uint16_t id = movie.DefineVideoStream(stream);
    // Frames 0..5 of the timeline show video frames 0, 1, 2, 1, 4, 5.
    const int shown[kFrames] = {0, 1, 2, 1, 4, 5};
    for (int f = 0; f < kFrames; ++f) {
        movie.VideoFrameTag(id, static_cast<std::uint16_t>(f), clip.packets[f]);
        PlaceObject p;
        p.version = 2;
        p.depth = 1;
        p.move = f > 0;
        p.hasCharacter = f == 0;
        p.characterId = id;
        p.hasMatrix = f == 0;
        p.matrix.tx = kLeft * 20;
        p.matrix.ty = kTop * 20;
        p.hasRatio = true;
        p.ratio = static_cast<std::uint16_t>(shown[f]);
        movie.Add(p);
        movie.ShowFrame();
    }
    const std::vector<std::uint8_t> bytes = movie.Finish();
    Player player;
    ASSERT_TRUE(player.LoadFromMemory(bytes.data(), bytes.size()).ok());
    const int stride = DibStride(kStageW, 32);
    std::vector<std::uint8_t> dib(static_cast<std::size_t>(stride) * kStageH);
    for (int f = 0; f < kFrames; ++f) {
        SCOPED_TRACE("timeline frame " + std::to_string(f));
        ASSERT_TRUE(player.DrawInto(dib.data(), kStageW, kStageH, 32));
        // The picture's area (DIB rows bottom-up, blue first) against the
        // reference frame (top-down RGBA).
        const std::uint8_t* expected = clip.reference.data() + shown[f] * kPictureBytes;
        double sum = 0;
        for (int y = 0; y < kHeight; ++y) {
            const std::uint8_t* row = dib.data() + (kStageH - 1 - (kTop + y)) * stride;
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* px = row + (kLeft + x) * 4;
                const std::uint8_t* ref = expected + (y * kWidth + x) * 4;
                sum +=
                    std::abs(px[2] - ref[0]) + std::abs(px[1] - ref[1]) + std::abs(px[0] - ref[2]);
            }
        }
        EXPECT_LT(sum / (kWidth * kHeight * 3), 4.0);
        // Outside it, the background: the top-left pixel is blue.
        const std::uint8_t* topLeft = dib.data() + (kStageH - 1) * stride;
        EXPECT_EQ(topLeft[0], 255);
        EXPECT_EQ(topLeft[2], 0);
        player.StepFrame();
    }
}

TEST(VideoTest, DamagedOrUnknownVideoGivesNoPicture) {
    auto stream = std::make_shared<VideoStreamDefinition>();
    stream->codec = static_cast<std::uint8_t>(VideoCodec::SorensonH263);
    stream->frames[0] = {0x13, 0x37, 0x00, 0xFF};
    stream->frames[1] = std::vector<std::uint8_t>(300, 0xA5);
    std::string warning;
    auto decoder = video::VideoDecoder::Make(stream, warning);
    ASSERT_TRUE(decoder) << warning;
    EXPECT_EQ(decoder->Picture(1), nullptr);

    auto unknown = std::make_shared<VideoStreamDefinition>();
    unknown->codec = 9;
    EXPECT_EQ(video::VideoDecoder::Make(unknown, warning), nullptr);
    EXPECT_NE(warning.find("unknown video codec"), std::string::npos);
}

}  // namespace
}  // namespace marlin::swf
