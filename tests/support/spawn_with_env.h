#pragma once
// Starts a program without arguments in this process's environment with
// some variables replaced, as the program and start-up tests start the
// window program for a user of their own.
#include <sys/types.h>

#include <map>
#include <string>

namespace marlin::test {

// The program's standard output and error go to `outputFile` (appended), and
// it inherits no other open files: a program left running must not hold the
// pipes of the test runner that waits for this process's output to end.
// -1 when the program could not be started.
pid_t SpawnWithEnvironment(const std::string& program,
                           const std::map<std::string, std::string>& replaced,
                           const std::string& outputFile);

}  // namespace marlin::test
