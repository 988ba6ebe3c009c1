// Every profile's preselected values convert a recorded pair with the
// installed encoder, and the output holds what the profile promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/conversion_run.h"
#include "convert/encoder_command.h"
#include "convert/encoder_runner.h"
#include "convert/output_profile.h"
#include "tests/convert/test_recording.h"

namespace marlin {
namespace {

// One row per profile index; each string is matched as text against the "key=value" lines ffprobe
// prints for the converted file.
struct Expected {
    int index;
    const char* container;  // as ffprobe names the format
    const char* size;
    const char* video;  // ffprobe's codec names
    const char* audio;  // "|"-separated when the installed encoder decides
};

// The profiles run one after another in a single test, so any ASSERT failure inside the loop ends
// the test and skips every later profile.
TEST(ProfileEncodeTest, EveryProfileConvertsARecordedPair) {
    std::string folder = testing::FreshTempFolder("encode");
    std::string base = testing::MakeRecordedPair(folder, "movie");
    // An empty base means one of the two ffmpeg runs in MakeRecordedPair failed, so no profile can
    // run.
    ASSERT_FALSE(base.empty());
    const Expected table[] = {
        {0, "mov,mp4,m4a,3gp,3g2,mj2", "320x240", "mpeg4", "aac"},
        {1, "mov,mp4,m4a,3gp,3g2,mj2", "368x208", "mpeg4", "aac"},
        {2, "mpeg", "720x480", "mpeg2video", "ac3"},
        {3, "mpeg", "720x576", "mpeg2video", "ac3"},
        {4, "mpeg", "352x240", "mpeg1video", "mp2"},
        {5, "mpeg", "720x480", "mpeg2video", "mp2"},
        {6, "mov,mp4,m4a,3gp,3g2,mj2", "176x144", "mpeg4", "aac"},
        {7, "avi", "320x240", "mpeg4", "mp3"},
        {8, "mov,mp4,m4a,3gp,3g2,mj2", "176x144", "h263", "amr_nb|aac"},
        {9, "flv", "320x240", "flv1", "mp3"},
    };
    CEncoderRunner runner;
    for (const Expected& e : table) {
        // Every failure message below then names the profile index it came from.
        SCOPED_TRACE("profile " + std::to_string(e.index));
        ConversionParams params = testing::ProfileDefaults(e.index, folder + "/out");
        std::string output = MakeOutputName(params.outputFolder, "movie", params.extension);
        ChildExit exit = RunEncoder(runner, PrepareEncoderCommand(params, base, output));
        // The kind is printed as a number so that a process that never started, crashed or exited
        // non-zero can be told apart.
        ASSERT_TRUE(exit.Succeeded())
            << "kind " << static_cast<int>(exit.kind) << " code " << exit.code;
        // FinishOutput gets false as its first argument along with the exit status, and must
        // report Succeeded for each profile.
        ASSERT_EQ(FinishOutput(false, exit, params, output), ConversionOutcome::Succeeded);

        // With "default=nw=1", ffprobe prints each entry as a bare "key=value" line with no
        // section wrappers, which is what the searches below rely on.
        std::string probe =
            "ffprobe -v error -show_entries "
            "format=format_name:stream=codec_type,codec_name,width,height "
            "-of default=nw=1 '" +
            output + "'";
        std::string info = testing::CommandOutput(probe);
        // The trailing "\n" makes the match exact, so the expected "mpeg" cannot match a longer
        // format name that only begins with it.
        EXPECT_NE(info.find(std::string("format_name=") + e.container + "\n"), std::string::npos)
            << info;
        // Splits at the 'x', so "320x240" gives w "320" and h "240", searched as
        // "width=320\nheight=240\n"; this needs height to follow width directly.
        std::string size = e.size;
        std::string w = size.substr(0, size.find('x'));
        std::string h = size.substr(size.find('x') + 1);
        EXPECT_NE(info.find("width=" + w + "\nheight=" + h + "\n"), std::string::npos) << info;
        EXPECT_NE(info.find(std::string("codec_name=") + e.video + "\n"), std::string::npos)
            << info;
        std::string audios = e.audio;
        bool audioFound = false;
        // Splits the audio entry at each '|' and passes if any part is found. "amr_nb|aac" gives
        // start 0, end 6 → "amr_nb", then start 7, end 10 → "aac", then start 11 ends the loop;
        // "aac" alone takes one pass.
        for (std::size_t start = 0; start <= audios.size();) {
            std::size_t end = audios.find('|', start);
            end = end == std::string::npos ? audios.size() : end;
            audioFound |= info.find("codec_name=" + audios.substr(start, end - start) + "\n") !=
                          std::string::npos;
            start = end + 1;
        }
        EXPECT_TRUE(audioFound) << info;
    }
    // Reached only when no ASSERT failed; otherwise the folder stays until FreshTempFolder clears
    // it on the next run.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace marlin
