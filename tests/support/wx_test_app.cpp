#include "tests/support/wx_test_app.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <string>
#include <thread>

namespace marlin::test {

::testing::AssertionResult StartWxApp(const char* programName) {
    // wx keeps argv for the life of the program.
    static std::string name;
    static char* argv[] = {nullptr, nullptr};
    name = programName;
    argv[0] = name.data();
    int argc = 1;
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
        ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion " << cond.utf8_str() << " in "
                                              << func.utf8_str() << ": " << msg.utf8_str();
    });
    // The X server of a test run refuses some of the connections that are
    // set up at the same moment as others (tests start side by side), so a
    // refused start is tried again for a while before it counts.
    bool started = false;
    // Quiet: a refused attempt's error would otherwise wait in a message
    // box once the next attempt has started the windows.
    const wxLogNull quiet;
    for (int attempt = 0; attempt < 50 && !started; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        wxApp::SetInstance(new wxApp);  // a failed start deletes the instance
        started = wxEntryStart(argc, argv);
    }
    if (!started) {
        return ::testing::AssertionFailure() << "no display (run under xvfb-run)";
    }
    if (!wxTheApp->CallOnInit()) {
        return ::testing::AssertionFailure() << "the application did not start";
    }
    return ::testing::AssertionSuccess();
}

void StopWxApp() {
    wxTheApp->OnExit();
    wxEntryCleanup();
}

bool PumpEventsUntil(wxEventLoopBase* loop, const std::function<bool()>& done,
                     std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        while (loop->Pending()) {
            loop->Dispatch();
        }
        wxTheApp->ProcessPendingEvents();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace marlin::test
