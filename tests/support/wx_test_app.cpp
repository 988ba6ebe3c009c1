#include "tests/support/wx_test_app.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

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
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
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
