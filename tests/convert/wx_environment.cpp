// Starts wxWidgets once for a window test program (the suite runs under Xvfb).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

namespace {

class WxEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        wxApp::SetInstance(new wxApp());
        static int argc = 1;
        static char name[] = "convert_window_test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        // A failed wx assertion fails the test instead of waiting on a dialog.
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                              const wxString& cond, const wxString& msg) {
            ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion " << cond.utf8_str() << " in "
                                                  << func.utf8_str() << ": " << msg.utf8_str();
        });
    }
    void TearDown() override {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
};

const auto* const kWx = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace
