// The parser reads every sound tag the writer writes, on the main timeline
// and in sprites, and a sound tag cut short adds nothing but an issue.
#include <gtest/gtest.h>

#include "swf/parser.h"
#include "swf/writer/sound_encoder.h"
#include "swf/writer/swf_writer.h"
#include "tests/swf/sound_test_movies.h"

namespace marlin::swf {
namespace {

using test::Start;
using writer::MakeSoundFormat;
using writer::MovieWriter;

// Compares two SoundInfo values field by field, including every envelope point's position and both
// levels, in order.
bool SameInfo(const SoundInfo& a, const SoundInfo& b) {
    if (a.stop != b.stop || a.noMultiple != b.noMultiple || a.hasInPoint != b.hasInPoint ||
        a.hasOutPoint != b.hasOutPoint || a.inPoint != b.inPoint || a.outPoint != b.outPoint ||
        a.loops != b.loops || a.envelope.size() != b.envelope.size()) {
        return false;
    }
    // The sizes already matched above, so indexing b with a's indices stays in range.
    for (std::size_t i = 0; i < a.envelope.size(); ++i) {
        if (a.envelope[i].position != b.envelope[i].position ||
            a.envelope[i].left != b.envelope[i].left ||
            a.envelope[i].right != b.envelope[i].right) {
            return false;
        }
    }
    return true;
}

// One movie carries two sound definitions, a button sound, a sprite holding a stream head and
// block, and start tags by id and by class name. After parsing, each value must come back
// unchanged.
TEST(SoundTagsTest, EverySoundTagReadsBackAsWritten) {
    MovieWriter movie(100, 100, 10);
    SoundDefinition mp3;
    // The true argument makes the format stereo. Rate code 2 reads back as a DoubleRate of 44,100,
    // twice 22,050 Hz.
    mp3.format = MakeSoundFormat(SoundCoding::Mp3, 2, true);
    mp3.sampleCount = 1234;
    // A negative seek checks that the field keeps its sign through writing and parsing.
    mp3.seekSamples = -7;
    mp3.data = {1, 2, 3, 4, 5};
    const std::uint16_t mp3Id = movie.DefineSound(mp3);
    SoundDefinition pcm8;
    pcm8.format = MakeSoundFormat(SoundCoding::NativePcm, 0);
    // The 8-bit samples 0, 128 and 255 cover the low, middle and top of the byte range.
    pcm8.format.sixteenBit = false;
    pcm8.sampleCount = 3;
    pcm8.data = {0, 128, 255};
    const std::uint16_t pcmId = movie.DefineSound(pcm8);

    SoundInfo full;
    full.noMultiple = true;
    full.hasInPoint = full.hasOutPoint = true;
    full.inPoint = 100;
    // An out point of 70,000 and an envelope level of 32,768 both lie beyond a signed 16-bit
    // value, so they would not survive a 16-bit field.
    full.outPoint = 70000;
    full.loops = 3;
    full.envelope = {{0, 1, 2}, {44100, 32768, 0}};
    SoundInfo stop;
    stop.stop = true;
    StartSound byName;
    byName.className = "Boom";
    byName.info = full;

    ButtonSounds button;
    button.buttonId = 9;
    // Only two of the four transitions get sounds. The other two must read back with sound id 0.
    button.idleToOverUp = Start(pcmId, full);
    button.overDownToOverUp = Start(mp3Id);
    movie.DefineButtonSound(button);

    writer::TimelineWriter sprite;
    SoundStream stream;
    stream.playback = MakeSoundFormat(SoundCoding::LittleEndianPcm, 3, true);
    stream.stream = MakeSoundFormat(SoundCoding::Mp3, 3, true);
    stream.samplesPerBlock = 4410;
    stream.latencySeek = 1105;
    sprite.StreamHeadTag(stream);
    sprite.ShowFrame();
    SoundStreamBlock block;
    block.sampleCount = 4608;
    block.seekSamples = 12;
    block.data = {9, 8, 7};
    // The block comes after the sprite's first ShowFrame, so it belongs to sprite frame 1, as
    // checked below.
    sprite.StreamBlockTag(block, stream);
    sprite.ShowFrame();
    const std::uint16_t spriteId = movie.DefineSprite(sprite);

    movie.StartSoundTag(Start(pcmId, full));
    movie.StartSoundTag(byName);
    movie.ShowFrame();
    movie.StartSoundTag(Start(pcmId, stop));
    movie.ShowFrame();

    const std::vector<std::uint8_t> bytes = movie.Finish();
    ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
    ASSERT_TRUE(parsed.result.ok());
    const Movie& m = *parsed.movie;
    // Any issues are accepted only when the first one has tag code -1.
    EXPECT_TRUE(m.issues.empty() || m.issues.front().tagCode == -1);

    const SoundDefinition* readMp3 = m.FindSound(mp3Id);
    ASSERT_NE(readMp3, nullptr);
    EXPECT_EQ(readMp3->format.coding, 2);
    EXPECT_EQ(readMp3->format.DoubleRate(), 44100);
    EXPECT_TRUE(readMp3->format.stereo);
    EXPECT_EQ(readMp3->sampleCount, 1234u);
    EXPECT_EQ(readMp3->seekSamples, -7);
    EXPECT_EQ(readMp3->data, mp3.data);
    const SoundDefinition* readPcm = m.FindSound(pcmId);
    ASSERT_NE(readPcm, nullptr);
    EXPECT_FALSE(readPcm->format.sixteenBit);
    EXPECT_EQ(readPcm->format.DoubleRate(), 11025);
    EXPECT_EQ(readPcm->data, pcm8.data);

    ASSERT_EQ(m.timeline.frames.size(), 2u);
    const auto& starts = m.timeline.frames[0].sounds;
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].soundId, pcmId);
    EXPECT_TRUE(SameInfo(starts[0].info, full));
    EXPECT_EQ(starts[1].className, "Boom");
    EXPECT_TRUE(SameInfo(starts[1].info, full));
    ASSERT_EQ(m.timeline.frames[1].sounds.size(), 1u);
    EXPECT_TRUE(m.timeline.frames[1].sounds[0].info.stop);
    // The stream head went only into the sprite, so the main timeline must have none.
    EXPECT_FALSE(m.timeline.stream.present);

    ASSERT_EQ(m.buttonSounds.count(9), 1u);
    const ButtonSounds& b = m.buttonSounds.at(9);
    EXPECT_EQ(b.overUpToIdle.soundId, 0);
    EXPECT_EQ(b.idleToOverUp.soundId, pcmId);
    EXPECT_TRUE(SameInfo(b.idleToOverUp.info, full));
    EXPECT_EQ(b.overUpToOverDown.soundId, 0);
    EXPECT_EQ(b.overDownToOverUp.soundId, mp3Id);

    const auto& spriteDef = std::get<SpriteDefinition>(*m.Find(spriteId));
    const SoundStream& s = spriteDef.timeline.stream;
    ASSERT_TRUE(s.present);
    EXPECT_EQ(s.stream.coding, 2);
    EXPECT_EQ(s.samplesPerBlock, 4410);
    EXPECT_EQ(s.latencySeek, 1105);
    ASSERT_EQ(s.blocks.size(), 1u);
    // The block's frame index is 1, counting from 0.
    EXPECT_EQ(s.blocks[0].frame, 1);
    EXPECT_EQ(s.blocks[0].sampleCount, 4608);
    EXPECT_EQ(s.blocks[0].seekSamples, 12);
    EXPECT_EQ(s.blocks[0].data, block.data);
}

// Each case is one raw tag whose body ends before a field it needs. Parsing still succeeds but
// adds no sound, button sound or start, and it logs an issue carrying that tag's code.
TEST(SoundTagsTest, ACutShortSoundTagAddsNothing) {
    struct Case {
        const char* name;
        int code;
        std::vector<std::uint8_t> body;
    };
    const Case cases[] = {
        {"DefineSound without its sample count", 14, {1, 0, 0x3E, 5}},
        {"StartSound with a missing in point", 15, {1, 0, 0x01, 0x10}},
        {"StartSound with fewer envelope points than it counts",
         15,
         {1, 0, 0x08, 2, 0, 0, 0, 0, 1, 0, 1, 0}},
        {"StartSound2 without its sound info", 89, {'A', 0}},
        {"DefineButtonSound cut inside a sound info", 17, {9, 0, 1, 0, 0x02, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter movie(100, 100, 10);
        // RawTag writes the code and the body bytes unchanged, with no checks of its own.
        movie.RawTag(c.code, c.body);
        movie.ShowFrame();
        const std::vector<std::uint8_t> bytes = movie.Finish();
        ParseOutcome parsed = ParseMovie(bytes.data(), bytes.size());
        ASSERT_TRUE(parsed.result.ok());
        const Movie& m = *parsed.movie;
        EXPECT_TRUE(m.sounds.empty());
        EXPECT_TRUE(m.buttonSounds.empty());
        // The frame from the single ShowFrame must survive, even though the tag inside it failed.
        ASSERT_EQ(m.timeline.frames.size(), 1u);
        EXPECT_TRUE(m.timeline.frames[0].sounds.empty());
        EXPECT_TRUE(std::any_of(m.issues.begin(), m.issues.end(),
                                [&](const ParseIssue& i) { return i.tagCode == c.code; }));
    }
}

}  // namespace
}  // namespace marlin::swf
