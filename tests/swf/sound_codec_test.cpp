// The decoders behind libmpg123 and libavcodec on sound the installed ffmpeg
// encodes at test time: the right tone at the right rate and length; and
// damaged or unknown data gives a warning, never a fault.
#include <gtest/gtest.h>

#include <string>

#include "swf/sound/decoded_sound.h"
#include "swf/writer/sound_encoder.h"
#include "tests/app/temp_folder.h"
#include "tests/swf/flv_packets.h"

namespace marlin::swf {
namespace {

int ZeroCrossings(const std::vector<sound::StereoFrame>& frames, std::size_t from,
                  std::size_t count) {
    int n = 0;
    for (std::size_t i = from + 1; i < from + count && i < frames.size(); ++i) {
        n += (frames[i - 1].left < 0) != (frames[i].left < 0);
    }
    return n;
}

// Half a second of 440 Hz at `rate`, encoded by ffmpeg with `codecArgs`
// into `container`; the file's bytes.
std::vector<std::uint8_t> EncodeTone(int rate, const std::string& codecArgs,
                                     const std::string& container) {
    marlin::test::TempFolder dir;
    const std::string out = (dir / ("tone." + container)).string();
    if (!test::RunFfmpeg("-f lavfi -i sine=frequency=440:sample_rate=" + std::to_string(rate) +
                         ":duration=0.5 -ac 1 " + codecArgs + " -f " + container + " '" + out +
                         "'")) {
        return {};
    }
    return test::ReadFileBytes(out);
}

TEST(SoundCodecTest, NellymoserAndMp3DecodeToTheirTone) {
    struct Case {
        const char* name;
        SoundCoding coding;
        int rateCode;
        int rate;
        std::vector<std::uint8_t> data;
        std::int16_t seek;
    };
    std::vector<Case> cases;
    {
        // Nellymoser from the audio packets of an FLV file.
        std::vector<std::uint8_t> data;
        for (const auto& packet :
             test::FlvPackets(EncodeTone(22050, "-c:a nellymoser", "flv"), test::kFlvAudio)) {
            data.insert(data.end(), packet.begin(), packet.end());
        }
        cases.push_back({"Nellymoser", SoundCoding::Nellymoser, 2, 22050, data, 0});
    }
    {
        std::vector<std::uint8_t> data;
        for (const auto& frame : writer::SplitMp3Frames(EncodeTone(
                 44100, "-c:a libmp3lame -b:a 64k -write_xing 0 -id3v2_version 0", "mp3"))) {
            data.insert(data.end(), frame.bytes.begin(), frame.bytes.end());
        }
        cases.push_back({"MP3", SoundCoding::Mp3, 3, 44100, data, 1105});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.data.size(), 100u) << "ffmpeg made no sound";
        SoundDefinition sound;
        sound.format = writer::MakeSoundFormat(c.coding, c.rateCode);
        sound.sampleCount = static_cast<std::uint32_t>(c.rate * 4 / 10);
        sound.seekSamples = c.seek;
        sound.data = c.data;
        const sound::DecodedSound decoded = sound::DecodeSound(sound);
        EXPECT_TRUE(decoded.warning.empty()) << decoded.warning;
        EXPECT_EQ(decoded.doubleRate, 2 * c.rate);
        ASSERT_EQ(decoded.frames.size(), sound.sampleCount);
        // 0.3 s from 0.05 s on: 264 crossings of 440 Hz.
        EXPECT_NEAR(ZeroCrossings(decoded.frames, c.rate / 20, c.rate * 3 / 10), 264, 6);
    }
}

TEST(SoundCodecTest, DamagedOrUnknownDataGivesAWarning) {
    std::vector<std::uint8_t> junk(700);
    for (std::size_t i = 0; i < junk.size(); ++i) {
        junk[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    for (std::uint8_t coding : {0, 1, 2, 3, 4, 5, 6, 11, 9}) {
        SCOPED_TRACE("coding " + std::to_string(coding));
        SoundDefinition sound;
        sound.format = writer::MakeSoundFormat(static_cast<SoundCoding>(coding), 1);
        sound.sampleCount = 1000000;  // far more than the data holds
        sound.data = junk;
        const sound::DecodedSound decoded = sound::DecodeSound(sound);
        EXPECT_LT(decoded.frames.size(), sound.sampleCount);
        EXPECT_FALSE(decoded.warning.empty());
    }
}

}  // namespace
}  // namespace marlin::swf
