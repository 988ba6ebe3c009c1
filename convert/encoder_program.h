#pragma once
// The external encoder program: its name and where it is found. Start-up
// refuses to run without it, and the runner starts the program found here.
#include <string>

namespace marlin {

// "ffmpeg" ("ffmpeg.exe" on Windows).
const char* EncoderProgramName();

// The full path of the encoder: the module folder first, then each folder of
// `searchPath` (a PATH-style list). Empty when neither has an executable file
// of that name.
std::string FindEncoderProgram(const std::string& moduleFolder, const std::string& searchPath);

// The same with the process's own PATH.
std::string FindEncoderProgram(const std::string& moduleFolder);

}  // namespace marlin
