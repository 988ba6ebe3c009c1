// Offline sound of a generated 60-second movie at 24 frames per second: a
// stream (22,050 Hz stereo ADPCM, or MP3 made by the installed ffmpeg) and
// eight event sounds (ADPCM and PCM at every rate, with loops, envelopes
// and in/out points) started again and again. Prints how many times faster
// than real time the player produces the sound, on the thread's CPU time:
// first with decoding, then again with the sounds already decoded.
//   bench/run sound [SECONDS]
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "swf/player.h"
#include "swf/writer/sound_encoder.h"
#include "swf/writer/swf_writer.h"

using namespace marlin::swf;

namespace {

// Frames per second; 72 frames make the 3-second restart cycle below.
constexpr double kFps = 24;

double CpuSeconds() {
    timespec t{};
    // Counts only the calling thread's CPU time, so work on other threads and time spent waiting
    // are left out.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Interleaved frames; channel c plays at (c + 1) times hz, so stereo channels differ, and level is
// the peak in sample units.
std::vector<std::int16_t> Tone(double hz, double rate, int frames, int channels, double level) {
    std::vector<std::int16_t> out;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            out.push_back(static_cast<std::int16_t>(
                level * std::sin(2 * std::numbers::pi * hz * (c + 1) * i / rate)));
        }
    }
    return out;
}

// The MP3 frames of a tone of `seconds`, or none without ffmpeg.
std::vector<writer::Mp3Frame> Mp3Tone(int seconds) {
    // The process id keeps runs at the same time from sharing a file.
    const std::string path = "/tmp/marlin-bench-sound-" + std::to_string(::getpid()) + ".mp3";
    const std::string command =
        "ffmpeg -v error -nostdin -y -f lavfi -i sine=frequency=330:sample_rate=44100:duration=" +
        std::to_string(seconds) + " -ac 2 -c:a libmp3lame -b:a 128k -write_xing 0 " +
        "-id3v2_version 0 -f mp3 " + path;
    std::vector<writer::Mp3Frame> frames;
    // A failing command leaves the frame list empty; the file is removed either way.
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(path, std::ios::binary);
        frames = writer::SplitMp3Frames(std::vector<std::uint8_t>(
            (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    std::remove(path.c_str());
    return frames;
}

std::vector<std::uint8_t> BuildMovie(int seconds, const std::vector<writer::Mp3Frame>& mp3) {
    writer::MovieWriter movie(320, 240, kFps);
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < 8; ++i) {
        SoundDefinition s;
        const int rateCode = i % 4;
        // Rate codes 0 to 3 give 5512.5, 11025, 22050 and 44100 Hz. Sounds 0, 3 and 6 are stereo,
        // and lengths run from 1 to 3 seconds; sound 5, for example, is 11025 Hz mono PCM of 33075
        // frames.
        const double rate = 5512.5 * (1 << rateCode);
        const bool stereo = i % 3 == 0;
        const int frames = static_cast<int>(rate * (1 + i % 3));
        const auto samples = Tone(200 + 100 * i, rate, frames, stereo ? 2 : 1, 6000);
        s.format = writer::MakeSoundFormat(
            i % 2 ? SoundCoding::LittleEndianPcm : SoundCoding::Adpcm, rateCode, stereo);
        s.sampleCount = static_cast<std::uint32_t>(frames);
        // Odd sounds are PCM and even ones ADPCM, whose last argument is 2 for sounds 0 and 4 and
        // 4 for sounds 2 and 6.
        s.data = i % 2 ? writer::EncodePcm16(samples)
                       : writer::EncodeAdpcm(samples, stereo ? 2 : 1, 2 + i % 4);
        ids.push_back(movie.DefineSound(s));
    }
    SoundStream stream;
    stream.playback = writer::MakeSoundFormat(SoundCoding::LittleEndianPcm, 3, true);
    stream.stream = mp3.empty() ? writer::MakeSoundFormat(SoundCoding::Adpcm, 2, true)
                                : writer::MakeSoundFormat(SoundCoding::Mp3, 3, true);
    // Samples per frame: 22050 / 24 = 918.75 and 44100 / 24 = 1837.5, rounded up.
    stream.samplesPerBlock = mp3.empty() ? 919 : 1838;
    stream.latencySeek = 1105;
    movie.StreamHeadTag(stream);
    const int frames = static_cast<int>(seconds * kFps);
    std::size_t next = 0;
    int queued = 0;
    for (int f = 0; f < frames; ++f) {
        SoundStreamBlock block;
        if (mp3.empty()) {
            // Block ends are rounded from the running position, so lengths are 918 or 919 and
            // never drift; frame 2, for example, covers 1838 to 2756.
            const int begin = static_cast<int>(std::lround(f * 22050 / kFps));
            const int end = static_cast<int>(std::lround((f + 1) * 22050 / kFps));
            block.data = writer::EncodeAdpcm(Tone(330, 22050, end - begin, 2, 8000), 2, 4);
        } else {
            // Whole MP3 frames are added until the queued samples reach the end of this frame's
            // time, so the stream runs ahead by less than one MP3 frame. A block may hold more
            // than one frame: with 1152-sample frames, blocks 0, 1 and 2 hold 2, 2 and 1.
            while (next < mp3.size() && queued < (f + 1) * 44100 / kFps) {
                block.data.insert(block.data.end(), mp3[next].bytes.begin(), mp3[next].bytes.end());
                block.sampleCount =
                    static_cast<std::uint16_t>(block.sampleCount + mp3[next].samples);
                queued += mp3[next].samples;
                ++next;
            }
        }
        movie.StreamBlockTag(block, stream);
        // Each event sound starts again every 3 seconds, staggered.
        for (int i = 0; i < 8; ++i) {
            // Sound i starts at frame 9 i of each 72-frame cycle, so sound 7 starts at frame 63.
            if (f % 72 == i * 9) {
                StartSound start;
                start.soundId = ids[i];
                // Sounds 1 and 5 loop, 2 and 6 get an envelope, and 3 and 7 get in and out points;
                // 0 and 4 play plain.
                if (i % 4 == 1) {
                    start.info.loops = 2;
                }
                if (i % 4 == 2) {
                    start.info.envelope = {{0, 0, 32768}, {44100, 32768, 0}};
                }
                if (i % 4 == 3) {
                    start.info.hasInPoint = start.info.hasOutPoint = true;
                    start.info.inPoint = 1000;
                    start.info.outPoint = 30000;
                }
                movie.StartSoundTag(start);
            }
        }
        movie.ShowFrame();
    }
    return movie.Finish();
}

// Plays the movie through twice, the second pass on sounds already
// decoded. Returns the CPU seconds of each pass.
std::pair<double, double> Run(const std::vector<std::uint8_t>& bytes, std::size_t& samples) {
    Player player;
    const double t0 = CpuSeconds();
    // Loading falls inside the first timing.
    if (!player.LoadFromMemory(bytes.data(), bytes.size()).ok()) {
        std::fprintf(stderr, "the generated movie does not load\n");
        std::exit(1);
    }
    player.SetOfflineSound(true);
    std::vector<std::int16_t> out;
    const int frames = player.FrameCount();
    for (int f = 0; f < frames; ++f) {
        player.StepFrame();
        // Cleared so that out holds only this frame's sound. The count divides by 2 and main
        // divides by 44100, taking the output as interleaved stereo at 44,100 Hz.
        out.clear();
        player.TakeSound(out);
        samples += out.size() / 2;
    }
    const double t1 = CpuSeconds();
    // Rewinds to the first frame for the second pass.
    player.GotoFrame(0);
    for (int f = 0; f < frames; ++f) {
        player.StepFrame();
        out.clear();
        player.TakeSound(out);
    }
    return {t1 - t0, CpuSeconds() - t1};
}

}  // namespace

int main(int argc, char** argv) {
    // Non-numeric or smaller values become 1 second.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    std::printf("movie_length: %d s\n", seconds);
    struct Variant {
        const char* name;
        std::vector<writer::Mp3Frame> mp3;
    };
    // The ADPCM stream always runs; the MP3 one runs only when ffmpeg produced frames.
    std::vector<Variant> variants = {{"adpcm_stream", {}}};
    if (auto mp3 = Mp3Tone(seconds); !mp3.empty()) {
        variants.push_back({"mp3_stream", std::move(mp3)});
    } else {
        std::fprintf(stderr, "ffmpeg made no MP3; the MP3 stream is left out\n");
    }
    for (const Variant& v : variants) {
        const std::vector<std::uint8_t> bytes = BuildMovie(seconds, v.mp3);
        std::size_t samples = 0;
        const auto [first, second] = Run(bytes, samples);
        // Audio seconds over CPU seconds: 60 s made in 0.5 s prints 120.
        const double audio = samples / 44100.0;
        std::printf("%s_with_decoding: %.0f x real time\n", v.name, audio / first);
        std::printf("%s_decoded: %.0f x real time\n", v.name, audio / second);
    }
    return 0;
}
