#include "tests/support/wx_test_app.h"

#include <wx/app.h>
#include <wx/init.h>

#include <string>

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

}  // namespace marlin::test
