/*
 * Prepares the process-wide setting for main-window tests and the event pumping they rely on.
 * SetUp makes a scratch folder with home, config and tmp inside, points the environment the
 * program reads into it, selects the build's language packs, then starts wx and makes one event
 * loop active. TearDown undoes these steps in reverse order. PumpUntil and PumpFor drive that
 * loop, so they work only between SetUp and TearDown.
 */
#include "tests/app/window_test_environment.h"

#include <wx/evtloop.h>

#include <cstdlib>

#include "i18n/language_state.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wx_test_app.h"

namespace marlin::test {

namespace fs = std::filesystem;

// MARLIN_MODULE_DIR wins when set. Otherwise the current folder is assumed.
fs::path ModuleFolder() {
    const char* module = std::getenv("MARLIN_MODULE_DIR");
    return module != nullptr ? fs::path(module) : fs::current_path();
}

void WindowTestEnvironment::SetUp() {
    root_ = std::make_unique<TempFolder>();
    for (const char* sub : {"home", "config", "tmp"}) {
        fs::create_directories(root_->Path() / sub);
    }
    ::setenv("HOME", (Root() / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (Root() / "config").c_str(), 1);
    ::unsetenv("XDG_DOCUMENTS_DIR");
    ::setenv("TMPDIR", (Root() / "tmp").c_str(), 1);
    ::setenv("MARLIN_MESSAGE_LOG", MessageLog().c_str(), 1);
    ::setenv("MARLIN_SHOW_ITEM_LOG", ShownLog().c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    // The start-up version check asks a local port where nothing listens.
    ::setenv("MARLIN_UPDATE_URL", UnusedLocalUrl().c_str(), 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    // The system language must not pick a pack behind the test's back.
    ::setenv("LC_ALL", "C", 1);
    SetLanguageModuleFolder(ModuleFolder());

    ASSERT_TRUE(StartWxApp(programName_.c_str()));
    loop_ = new wxEventLoop;
    wxEventLoopBase::SetActive(loop_);
}

void WindowTestEnvironment::TearDown() {
    wxEventLoopBase::SetActive(nullptr);
    delete loop_;
    loop_ = nullptr;
    StopWxApp();
    root_.reset();
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return PumpEventsUntil(WindowTestEnvironment::Loop(), done, timeout);
}

void PumpFor(std::chrono::milliseconds time) {
    // A condition that never holds makes the pump run for the whole time.
    PumpUntil([] { return false; }, time);
}

}  // namespace marlin::test
