// The player's offline sound on generated movies: where each sound starts
// and ends, how sound info shapes it, and streams that follow their
// timelines. Samples of frame N start at N * 44,100 / frame rate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "swf/player.h"
#include "swf/sound/decoded_sound.h"
#include "swf/writer/sound_encoder.h"
#include "tests/app/temp_folder.h"
#include "tests/swf/sound_test_movies.h"

namespace marlin::swf {
namespace {

using test::ConstantSound;
using test::Cosine;
using test::kFps;
using test::kFrameSamples;
using test::OfflineSound;
using test::Start;
using writer::MakeSoundFormat;
using writer::MovieWriter;

// Left-channel samples [from, to) of interleaved stereo.
std::vector<std::int16_t> Left(const std::vector<std::int16_t>& stereo, std::size_t from,
                               std::size_t to) {
    std::vector<std::int16_t> out;
    for (std::size_t i = from; i < to && 2 * i < stereo.size(); ++i) {
        out.push_back(stereo[2 * i]);
    }
    return out;
}

int ZeroCrossings(const std::vector<std::int16_t>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        n += (s[i - 1] < 0) != (s[i] < 0);
    }
    return n;
}

bool AllZero(const std::vector<std::int16_t>& s) {
    return std::all_of(s.begin(), s.end(), [](std::int16_t v) { return v == 0; });
}

// A 440 Hz tone of `seconds` as MP3 frames, encoded by the installed ffmpeg.
std::vector<writer::Mp3Frame> Mp3Tone(double seconds) {
    marlin::test::TempFolder dir;
    const std::string out = (dir / "tone.mp3").string();
    const std::string command =
        "ffmpeg -v error -nostdin -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" +
        std::to_string(seconds) +
        " -ac 1 -c:a libmp3lame -b:a 64k -write_xing 0 -id3v2_version 0 -f mp3 '" + out + "'";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    std::ifstream in(out, std::ios::binary);
    return writer::SplitMp3Frames(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                                            std::istreambuf_iterator<char>()));
}

// The acceptance movie: an MP3 stream over frames 0-4, an ADPCM event sound
// that loops twice from frame 7, and a PCM sound started at frame 10 and
// stopped by a later start at frame 13.
TEST(SoundPlaybackTest, StreamLoopedEventAndStoppedSoundLandWhereTheTimelineSays) {
    const std::vector<writer::Mp3Frame> mp3 = Mp3Tone(0.5);
    ASSERT_GT(mp3.size(), 10u) << "ffmpeg made no MP3";
    MovieWriter movie(100, 100, kFps);

    SoundStream stream;
    stream.playback = MakeSoundFormat(SoundCoding::LittleEndianPcm, 3);
    stream.stream = MakeSoundFormat(SoundCoding::Mp3, 3);
    stream.samplesPerBlock = kFrameSamples;
    // What LAME adds before the first sample plus what the decoder adds.
    stream.latencySeek = 1105;

    SoundDefinition looped;
    looped.format = MakeSoundFormat(SoundCoding::Adpcm, 1);  // 11,025 Hz
    const std::vector<std::int16_t> loopTone = Cosine(1000, 11025, 1103, 16000);
    looped.sampleCount = static_cast<std::uint32_t>(loopTone.size());
    looped.data = writer::EncodeAdpcm(loopTone, 1, 4);
    const std::uint16_t loopedId = movie.DefineSound(looped);
    looped.id = loopedId;

    SoundDefinition stopped;
    stopped.format = MakeSoundFormat(SoundCoding::LittleEndianPcm, 2);  // 22,050 Hz
    const std::vector<std::int16_t> stopTone = Cosine(2000, 22050, 22050, 12000);
    stopped.sampleCount = static_cast<std::uint32_t>(stopTone.size());
    stopped.data = writer::EncodePcm16(stopTone);
    const std::uint16_t stoppedId = movie.DefineSound(stopped);

    movie.StreamHeadTag(stream);
    std::size_t next = 0;
    int queued = 0;
    for (int f = 0; f < 16; ++f) {
        // MP3 frames go to the SWF frame in which their samples begin.
        SoundStreamBlock block;
        while (next < mp3.size() && queued < (f + 1) * kFrameSamples) {
            block.data.insert(block.data.end(), mp3[next].bytes.begin(), mp3[next].bytes.end());
            block.sampleCount = static_cast<std::uint16_t>(block.sampleCount + mp3[next].samples);
            queued += mp3[next].samples;
            ++next;
        }
        if (!block.data.empty()) {
            movie.StreamBlockTag(block, stream);
        }
        if (f == 7) {
            SoundInfo twice;
            twice.loops = 2;
            movie.StartSoundTag(Start(loopedId, twice));
        }
        if (f == 10) {
            movie.StartSoundTag(Start(stoppedId));
        }
        if (f == 13) {
            SoundInfo stop;
            stop.stop = true;
            movie.StartSoundTag(Start(stoppedId, stop));
        }
        movie.ShowFrame();
    }
    const std::vector<std::int16_t> out = OfflineSound(movie.Finish(), 16);
    ASSERT_EQ(out.size(), 2u * 16 * kFrameSamples);
    for (std::size_t i = 0; i < out.size(); i += 2) {
        ASSERT_EQ(out[i], out[i + 1]) << "mono sounds fill both channels, frame " << i / 2;
    }

    // The stream: a 440 Hz tone (zero crossings over frames 1-3) that ends
    // with its data, before frame 6.
    const auto tone = Left(out, kFrameSamples, 4 * kFrameSamples);
    // With the head's latency skipped, the sine's first clear swing (above
    // 300 of its 4096) falls in the first few output frames.
    const auto head = Left(out, 0, 64);
    const auto loud =
        std::find_if(head.begin(), head.end(), [](int v) { return std::abs(v) > 300; });
    EXPECT_LE(loud - head.begin(), 4) << "the stream starts late";
    EXPECT_NEAR(ZeroCrossings(tone), 2 * 440 * 0.3, 4);
    EXPECT_TRUE(AllZero(Left(out, 6 * kFrameSamples, 7 * kFrameSamples)));

    // The ADPCM sound: each 11,025 Hz sample held for 4 output frames, twice
    // over, from the first sample of frame 7; then silence.
    const sound::DecodedSound decoded = sound::DecodeSound(looped);
    ASSERT_EQ(decoded.frames.size(), loopTone.size());
    const std::size_t pass = 4 * loopTone.size();
    const std::size_t loopStart = 7 * kFrameSamples;
    const auto loopOut = Left(out, loopStart, loopStart + 2 * pass);
    for (std::size_t i = 0; i < loopOut.size(); ++i) {
        ASSERT_EQ(loopOut[i], decoded.frames[(i % pass) / 4].left) << "output frame " << i;
    }
    EXPECT_EQ(loopOut.front(), 16000) << "the sound starts exactly at frame 7";
    EXPECT_TRUE(AllZero(Left(out, loopStart + 2 * pass, 10 * kFrameSamples)));

    // The PCM sound: from frame 10, each sample held twice, cut at frame 13.
    const std::size_t stopStart = 10 * kFrameSamples;
    const auto stopOut = Left(out, stopStart, 13 * kFrameSamples);
    for (std::size_t i = 0; i < stopOut.size(); ++i) {
        ASSERT_EQ(stopOut[i], stopTone[i / 2]) << "output frame " << i;
    }
    EXPECT_TRUE(AllZero(Left(out, 13 * kFrameSamples, 16 * kFrameSamples)));
}

// Sound info on a constant-level sound: in and out points, loops, no
// multiple, the envelope and the limit on sounds at once.
TEST(SoundPlaybackTest, SoundInfoShapesTheSound) {
    struct Case {
        const char* name;
        SoundInfo info;
        int startsInFrame0;
        int startsInFrame1;                         // with the same info
        std::vector<std::pair<int, int>> expected;  // output frame, left level
    };
    SoundInfo inOut;
    inOut.hasInPoint = inOut.hasOutPoint = true;
    inOut.inPoint = 1000;
    inOut.outPoint = 3000;
    SoundInfo inOutLoops = inOut;
    inOutLoops.loops = 3;
    SoundInfo noMultiple;
    noMultiple.noMultiple = true;
    SoundInfo envelope;
    envelope.envelope = {{0, 0, 0}, {4000, 32768, 16384}};
    const Case cases[] = {
        {"in and out points", inOut, 1, 0, {{0, 1000}, {1999, 1000}, {2000, 0}}},
        {"three loops of the range", inOutLoops, 1, 0, {{5999, 1000}, {6000, 0}}},
        {"a second start mixes in",
         {},
         1,
         1,
         {{4409, 1000}, {4410, 2000}, {8819, 2000}, {8820, 1000}}},
        {"no multiple keeps one", noMultiple, 1, 1, {{4410, 1000}, {8819, 1000}, {8820, 0}}},
        {"envelope ramps", envelope, 1, 0, {{0, 0}, {2000, 500}, {4000, 1000}, {8000, 1000}}},
        {"at most 32 at once", {}, 40, 0, {{0, 32000}}},
        {"by class name", {}, -1, 0, {{0, 1000}, {8819, 1000}, {8820, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter movie(100, 100, kFps);
        const std::uint16_t id = movie.DefineSound(ConstantSound(1000, 2 * kFrameSamples));
        for (int i = 0; i < c.startsInFrame0; ++i) {
            movie.StartSoundTag(Start(id, c.info));
        }
        if (c.startsInFrame0 < 0) {
            // SymbolClass binds the name; StartSound2 starts by it.
            movie.RawTag(76, {1, 0, static_cast<std::uint8_t>(id), 0, 'B', 'o', 'o', 'm', 0});
            StartSound byName;
            byName.className = "Boom";
            movie.StartSoundTag(byName);
        }
        movie.ShowFrame();
        for (int i = 0; i < c.startsInFrame1; ++i) {
            movie.StartSoundTag(Start(id, c.info));
        }
        movie.ShowFrame();
        movie.ShowFrame();
        movie.ShowFrame();
        const std::vector<std::int16_t> out = OfflineSound(movie.Finish(), 4);
        ASSERT_EQ(out.size(), 2u * 4 * kFrameSamples);
        for (const auto& [at, level] : c.expected) {
            EXPECT_EQ(out[2 * at], level) << "output frame " << at;
        }
    }
    // The envelope's right channel has its own level; the movie's volume
    // scales everything.
    MovieWriter movie(100, 100, kFps);
    const std::uint16_t id = movie.DefineSound(ConstantSound(1000, kFrameSamples));
    movie.StartSoundTag(Start(id, envelope));
    movie.ShowFrame();
    const std::vector<std::uint8_t> bytes = movie.Finish();
    const std::vector<std::int16_t> out = OfflineSound(bytes, 1);
    EXPECT_EQ(out[2 * 4000 + 1], 500);
    Player player;
    ASSERT_TRUE(player.LoadFromMemory(bytes.data(), bytes.size()).ok());
    player.SetOfflineSound(true);
    player.SetSoundVolume(40);
    player.StepFrame();
    std::vector<std::int16_t> quieter;
    player.TakeSound(quieter);
    ASSERT_EQ(quieter.size(), out.size());
    EXPECT_EQ(quieter[2 * 4000], 400);
    EXPECT_EQ(quieter[2 * 4000 + 1], 200);
}

// A PCM stream whose block in frame f holds the level 1000 * (f + 1), so
// each output frame shows which timeline frame its samples came from.
class StreamTimeline {
  public:
    StreamTimeline() {
        stream_.playback = stream_.stream = MakeSoundFormat(SoundCoding::LittleEndianPcm, 3);
        stream_.samplesPerBlock = kFrameSamples;
    }
    void Head(writer::TimelineWriter& t) const { t.StreamHeadTag(stream_); }
    void Block(writer::TimelineWriter& t, int frame) const {
        SoundStreamBlock block;
        block.data = writer::EncodePcm16(std::vector<std::int16_t>(
            kFrameSamples, static_cast<std::int16_t>(1000 * (frame + 1))));
        t.StreamBlockTag(block, stream_);
    }

  private:
    SoundStream stream_;
};

// The level of each output frame's samples; -1 when they are not all equal.
std::vector<int> FrameLevels(const std::vector<std::int16_t>& out) {
    std::vector<int> levels;
    for (std::size_t f = 0; (f + 1) * kFrameSamples * 2 <= out.size(); ++f) {
        const auto s = Left(out, f * kFrameSamples, (f + 1) * kFrameSamples);
        const bool flat =
            std::all_of(s.begin(), s.end(), [&](std::int16_t v) { return v == s[0]; });
        levels.push_back(flat ? s[0] : -1);
    }
    return levels;
}

TEST(SoundPlaybackTest, StreamFollowsItsTimeline) {
    const StreamTimeline stream;
    {
        SCOPED_TRACE("a jump back replays the blocks from the target frame");
        MovieWriter movie(100, 100, kFps);
        stream.Head(movie);
        for (int f = 0; f < 5; ++f) {
            stream.Block(movie, f);
            if (f == 3) {
                movie.Actions(writer::ActionList().GotoFrame(1));
            }
            movie.ShowFrame();
        }
        EXPECT_EQ(FrameLevels(OfflineSound(movie.Finish(), 7)),
                  (std::vector<int>{1000, 2000, 3000, 2000, 3000, 2000, 3000}));
    }
    {
        SCOPED_TRACE("a stopped timeline stops its stream after the frame it stopped on");
        MovieWriter movie(100, 100, kFps);
        stream.Head(movie);
        for (int f = 0; f < 5; ++f) {
            stream.Block(movie, f);
            if (f == 2) {
                movie.Actions(writer::ActionList().Stop());
            }
            movie.ShowFrame();
        }
        EXPECT_EQ(FrameLevels(OfflineSound(movie.Finish(), 5)),
                  (std::vector<int>{1000, 2000, 3000, 0, 0}));
    }
    {
        SCOPED_TRACE("a sprite's stream starts with the sprite and stops when it goes");
        MovieWriter movie(100, 100, kFps);
        writer::TimelineWriter sprite;
        stream.Head(sprite);
        for (int f = 0; f < 3; ++f) {
            stream.Block(sprite, f);
            sprite.ShowFrame();
        }
        const std::uint16_t id = movie.DefineSprite(sprite);
        movie.ShowFrame();
        movie.Place(id, 1);
        movie.ShowFrame();
        movie.ShowFrame();
        movie.ShowFrame();
        movie.ShowFrame();
        movie.Remove(1);
        movie.ShowFrame();
        movie.ShowFrame();
        EXPECT_EQ(FrameLevels(OfflineSound(movie.Finish(), 7)),
                  (std::vector<int>{0, 1000, 2000, 3000, 1000, 0, 0}));
    }
}

}  // namespace
}  // namespace marlin::swf
