// Any text as a path: quoted and put into a command line, splitting that line
// by the Windows rules gives back exactly the text, as one argument, also in
// the middle of the encoder's command line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/command_line_quote.h"
#include "convert/command_line_split.h"
#include "convert/encoder_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path(reinterpret_cast<const char*>(data), size);
    path.erase(std::remove(path.begin(), path.end(), '\0'), path.end());  // no path holds one
    const std::vector<std::string> split =
        marlin::SplitCommandLine("ffmpeg " + marlin::QuoteCommandLineArgument(path));
    if (split.size() != 2 || split[1] != path) {
        std::abort();
    }
    marlin::ConversionParams params;
    params.frameSize = "Original";
    const std::vector<std::string> args =
        marlin::SplitCommandLine(marlin::BuildEncoderCommand(params, path, path));
    if (args.size() < 6 || args[3] != path + ".avi" || args[5] != path + ".wav" ||
        args.back() != path) {
        std::abort();
    }
    return 0;
}
