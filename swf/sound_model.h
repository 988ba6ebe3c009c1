#pragma once
// The movie's sound as the file describes it: sound definitions, the sound
// info of a start, a timeline's stream and a button's sounds. The bytes of
// the samples stay encoded; swf/sound/ decodes them.
#include <cstdint>
#include <string>
#include <vector>

namespace marlin::swf {

// Coding of the samples, as the format numbers them.
enum class SoundCoding : std::uint8_t {
    NativePcm = 0,  // 16-bit samples in the byte order of the machine that made the file
    Adpcm = 1,
    Mp3 = 2,
    LittleEndianPcm = 3,
    Nellymoser16k = 4,
    Nellymoser8k = 5,
    Nellymoser = 6,
    Speex = 11,
};

struct SoundFormat {
    std::uint8_t coding = 0;    // a SoundCoding value, kept raw so that unknown ones survive
    std::uint8_t rateCode = 0;  // 0: 5,512.5 Hz, 1: 11,025, 2: 22,050, 3: 44,100
    bool sixteenBit = true;
    bool stereo = false;

    // Twice the sample rate in Hz, so that 5,512.5 Hz stays an integer.
    int DoubleRate() const;
    int Channels() const { return stereo ? 2 : 1; }
};

struct SoundDefinition {
    std::uint16_t id = 0;
    SoundFormat format;
    std::uint32_t sampleCount = 0;  // per channel, as declared
    std::int16_t seekSamples = 0;   // MP3 only: samples to drop at the start
    std::vector<std::uint8_t> data;
};

struct EnvelopePoint {
    std::uint32_t position = 0;  // in 44,100 Hz samples from the start of the sound
    std::uint16_t left = 0;      // 0..32768
    std::uint16_t right = 0;
};

struct SoundInfo {
    bool stop = false;        // stop every instance of the sound instead
    bool noMultiple = false;  // do not start when it already plays
    bool hasInPoint = false;
    bool hasOutPoint = false;
    std::uint32_t inPoint = 0;   // 44,100 Hz samples
    std::uint32_t outPoint = 0;  // 44,100 Hz samples
    std::uint16_t loops = 1;
    std::vector<EnvelopePoint> envelope;
};

// StartSound names the sound by id; StartSound2 by an exported class name.
struct StartSound {
    std::uint16_t soundId = 0;
    std::string className;
    SoundInfo info;
};

struct SoundStreamBlock {
    int frame = 0;                  // frame of the timeline that carries it
    std::uint16_t sampleCount = 0;  // MP3: samples the block decodes to
    std::int16_t seekSamples = 0;   // MP3: samples of the block before this frame's start
    std::vector<std::uint8_t> data;
};

struct SoundStream {
    SoundFormat playback;  // what the player is advised to mix at
    SoundFormat stream;    // what the blocks hold
    std::uint16_t samplesPerBlock = 0;
    std::int16_t latencySeek = 0;  // MP3: samples the decoder yields before the first frame's
    std::vector<SoundStreamBlock> blocks;  // in frame order
    bool present = false;                  // a SoundStreamHead was met
};

// DefineButtonSound: one optional start per state change (id 0: none).
struct ButtonSounds {
    std::uint16_t buttonId = 0;
    StartSound overUpToIdle;
    StartSound idleToOverUp;
    StartSound overUpToOverDown;
    StartSound overDownToOverUp;
};

}  // namespace marlin::swf
