#pragma once
// The setting every main-window test program runs in: HOME, the XDG
// folders, TMPDIR and the program's two logs point into one scratch folder,
// the version check asks a port where nothing listens, the language packs
// come from the build, and wx starts once with an active event loop.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tests/app/temp_folder.h"

class wxEventLoop;

namespace marlin::test {

class WindowTestEnvironment : public ::testing::Environment {
  public:
    explicit WindowTestEnvironment(std::string programName)
        : programName_(std::move(programName)) {}
    void SetUp() override;
    void TearDown() override;

    static std::filesystem::path Root() { return root_->Path(); }
    static std::filesystem::path MessageLog() { return Root() / "messages.log"; }
    static std::filesystem::path ShownLog() { return Root() / "shown.log"; }
    static wxEventLoop* Loop() { return loop_; }

  private:
    std::string programName_;
    static inline std::unique_ptr<TempFolder> root_;
    static inline wxEventLoop* loop_ = nullptr;
};

// Where the build put the language packs and the program's other files.
std::filesystem::path ModuleFolder();

// Runs the event loop until `done` holds or the time is up.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
void PumpFor(std::chrono::milliseconds time);

}  // namespace marlin::test
