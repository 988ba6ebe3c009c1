/*
 * Builds the child's environment as a copy of this process's with the given variables put in, then
 * starts the program through posix_spawn with standard input from /dev/null and output and error
 * sent to one file.
 */
#include "tests/support/spawn_with_env.h"

#include <fcntl.h>
#include <spawn.h>

#include <vector>

extern char** environ;

namespace marlin::test {

pid_t SpawnWithEnvironment(const std::string& program,
                           const std::map<std::string, std::string>& replaced,
                           const std::string& outputFile) {
    // Entries without '=' are dropped; when a name appears twice the later entry wins.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    for (const auto& [name, value] : replaced) {
        env[name] = value;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : env) {
        entries.push_back(name + "=" + value);
    }
    // These pointers point into `entries`, which must not grow or change until posix_spawn has
    // returned.
    std::vector<char*> envp;
    for (std::string& entry : entries) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    // Descriptor 2 becomes a copy of descriptor 1, so errors land in the same file as output.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, path.c_str(), &files, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    return failed != 0 ? -1 : pid;
}

}  // namespace marlin::test
