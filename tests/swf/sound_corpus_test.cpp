// The reference sound movies: the offline samples of each movie, held at
// 44,100 Hz, match the recorded output of the original player sample for
// sample (the last output frame of each group of eight is the recorded
// frame at 5,512.5 Hz), then stay silent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "swf/player.h"

namespace {

namespace fs = std::filesystem;

// The corpus root is the MARLIN_CORPUS_DIR environment variable when it is set, and otherwise a
// path relative to the working directory; the swfdec-sound folder beneath it holds the movies and
// their recordings.
fs::path SoundCorpus() {
    const char* dir = std::getenv("MARLIN_CORPUS_DIR");
    return fs::path(dir ? dir : "../shared/corpus") / "swfdec-sound";
}

// Reads the whole file as signed 16-bit little-endian samples, low byte first. Halving the byte
// count drops a trailing odd byte, and a file that cannot be opened reads as no samples.
std::vector<std::int16_t> ReadRaw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Each byte goes through uint8_t first, so a char above 127 joins as 0x80..0xFF instead of
        // sign-extending into the high bits.
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return samples;
}

// Every sample the movie makes over `seconds`, stepping frame by frame.
std::vector<std::int16_t> OfflineSound(const fs::path& movie, double seconds) {
    marlin::swf::Player player;
    EXPECT_TRUE(player.Load(movie.string()).ok()) << movie;
    player.SetOfflineSound(true);
    std::vector<std::int16_t> out;
    // The number of frames to step is seconds times frame rate, truncated; at 1.0 s it equals the
    // frame rate.
    const int frames = static_cast<int>(seconds * player.FrameRate());
    for (int i = 0; i < frames; ++i) {
        player.StepFrame();
        player.TakeSound(out);
    }
    return out;
}

class SoundCorpusTest : public testing::TestWithParam<std::string> {};

TEST_P(SoundCorpusTest, MatchesTheReferenceExactly) {
    const fs::path movie = SoundCorpus() / GetParam();
    if (!fs::exists(movie)) {
        GTEST_SKIP() << "no reference corpus at " << movie;
    }
    const std::vector<std::int16_t> reference = ReadRaw(movie.string() + ".1.0.raw");
    const std::vector<std::int16_t> out = OfflineSound(movie, 1.0);
    const std::size_t referencePairs = reference.size() / 2;
    // Each recorded stereo pair stands for eight output pairs at 44,100 Hz, so the output needs at
    // least eight times as many pairs as the reference.
    ASSERT_GE(out.size() / 2, referencePairs * 8) << "the sound is cut short";
    std::size_t mismatches = 0;
    // Comparison stops once five mismatches have been reported. The check falls between pairs, so
    // both channels of the last pair can still add one.
    for (std::size_t k = 0; k < referencePairs && mismatches < 5; ++k) {
        // Only the last pair of each group of eight is checked. Reference pair 0 is compared with
        // output pair 7, and pair 1 with pair 15.
        const std::size_t pair = 8 * k + 7;
        for (int c = 0; c < 2; ++c) {
            if (out[2 * pair + c] != reference[2 * k + c]) {
                ADD_FAILURE() << "reference pair " << k << " channel " << c << ": got "
                              << out[2 * pair + c] << ", expected " << reference[2 * k + c];
                ++mismatches;
            }
        }
    }
    // Indexing starts at referencePairs * 8 pairs times two channels, the first sample past what
    // the reference covers.
    for (std::size_t i = referencePairs * 8 * 2; i < out.size(); ++i) {
        ASSERT_EQ(out[i], 0) << "sound after the end of the reference at sample " << i;
    }
}

// Test names are the file names with ".swf" cut off and every non-alphanumeric character made '_'.
// For example, "adpcm-2-2.swf" becomes "adpcm_2_2".
INSTANTIATE_TEST_SUITE_P(Adpcm, SoundCorpusTest,
                         testing::Values("adpcm-2.swf", "adpcm-2-2.swf", "adpcm-3.swf",
                                         "adpcm-3-2.swf", "adpcm-4.swf", "adpcm-4-2.swf",
                                         "adpcm-5.swf", "adpcm-5-2.swf",
                                         "crash-0.5.3-no-samples.swf"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param.substr(0, info.param.size() - 4)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
