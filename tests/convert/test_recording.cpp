/*
 * Builds test input through the shell. It makes a temporary folder per tag and process, a
 * picture/sound pair from two ffmpeg runs on lavfi test sources, and the captured standard output
 * of a command. ProfileDefaults passes straight through to ProfileConversionParams.
 */
#include "tests/convert/test_recording.h"

#include "convert/output_profile.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace marlin::testing {

ConversionParams ProfileDefaults(int profileIndex, const std::string& outputFolder) {
    return ProfileConversionParams(profileIndex, outputFolder);
}

std::string CommandOutput(const std::string& command) {
    std::string out;
    // If popen fails, the result is an empty string. The command's exit status is not checked, so
    // a failing command reads as empty or partial output.
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            out.append(buffer.data(), n);
        }
        ::pclose(pipe);
    }
    return out;
}

std::string FreshTempFolder(const std::string& tag) {
    // The process id in the name keeps concurrent runs apart; remove_all then clears anything left
    // by an earlier run that had the same id.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("marlin-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

std::string MakeRecordedPair(const std::string& folder, const std::string& name, int seconds) {
    std::string base = folder + "/" + name;
    // The length goes into the lavfi duration options, e.g. the default 3 becomes "duration=3".
    std::string d = std::to_string(seconds);
    // Picture: MPEG-4 part 2 with the XVID tag, as the recorder's default
    // compressor writes it; sound: 48 kHz 16-bit stereo PCM.
    std::string video =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
        "testsrc=size=320x240:rate=15:duration=" +
        d + " -c:v mpeg4 -vtag XVID -q:v 3 '" + base + ".avi'";
    std::string sound =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
        "sine=frequency=440:sample_rate=48000:duration=" +
        d + " -ac 2 -c:a pcm_s16le '" + base + ".wav'";
    // The sound file is made only if the picture run returned 0. A failure returns an empty base
    // but leaves any file already written.
    if (std::system(video.c_str()) != 0 || std::system(sound.c_str()) != 0) {
        return {};
    }
    return base;
}

}  // namespace marlin::testing
