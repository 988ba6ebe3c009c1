// Writes an uncompressed movie with every sound tag, as a seed for the fuzz
// target: make_sound_seed OUTPUT
#include <cstdio>

#include "swf/writer/sound_encoder.h"
#include "swf/writer/swf_writer.h"
#include "tests/swf/sound_test_movies.h"

using namespace marlin::swf;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sound_seed OUTPUT\n");
        return 2;
    }
    writer::MovieWriter movie(100, 100, test::kFps, 8);
    SoundDefinition adpcm;
    adpcm.format = writer::MakeSoundFormat(SoundCoding::Adpcm, 1, true);
    // Samples are interleaved as s and -s. sampleCount counts frames, tone.size(), while the data
    // holds twice as many samples.
    const auto tone = test::Cosine(800, 11025, 300, 9000);
    std::vector<std::int16_t> stereo;
    for (std::int16_t s : tone) {
        stereo.push_back(s);
        stereo.push_back(static_cast<std::int16_t>(-s));
    }
    adpcm.sampleCount = static_cast<std::uint32_t>(tone.size());
    adpcm.data = writer::EncodeAdpcm(stereo, 2, 3);
    const std::uint16_t adpcmId = movie.DefineSound(adpcm);
    const std::uint16_t pcmId = movie.DefineSound(test::ConstantSound(500, 200));
    // The start info plays twice, between in and out points, with a two-point envelope.
    SoundInfo info;
    info.loops = 2;
    info.hasInPoint = info.hasOutPoint = true;
    info.inPoint = 10;
    info.outPoint = 900;
    info.envelope = {{0, 0, 32768}, {400, 32768, 0}};
    ButtonSounds button;
    // The button sound refers to button id 50 and plays the PCM sound on the idle-to-over
    // transition.
    button.buttonId = 50;
    button.idleToOverUp = test::Start(pcmId);
    movie.DefineButtonSound(button);

    writer::TimelineWriter sprite;
    SoundStream stream;
    // A streaming ADPCM head with 552 samples per block, followed by one encoded block on each of
    // the sprite's two frames.
    stream.playback = stream.stream = writer::MakeSoundFormat(SoundCoding::Adpcm, 0);
    stream.samplesPerBlock = 552;
    sprite.StreamHeadTag(stream);
    for (int f = 0; f < 2; ++f) {
        SoundStreamBlock block;
        block.data = writer::EncodeAdpcm(test::Cosine(300, 5512, 552, 7000), 1, 5);
        sprite.StreamBlockTag(block, stream);
        sprite.ShowFrame();
    }
    const std::uint16_t spriteId = movie.DefineSprite(sprite);
    // Frame one starts the ADPCM sound with its info and places the sprite. Frame two starts the
    // PCM sound plainly.
    movie.StartSoundTag(test::Start(adpcmId, info));
    movie.Place(spriteId, 1);
    movie.ShowFrame();
    movie.StartSoundTag(test::Start(pcmId));
    movie.ShowFrame();
    return movie.WriteFile(argv[1]) ? 0 : 1;
}
