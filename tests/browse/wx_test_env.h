#pragma once
// Starts wxWidgets once for a window test program, with HOME (and the XDG
// folders) pointed at a private temporary folder so that the documents
// folder is the test's own.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>
#include <string>

#include "tests/browse/swf_test_files.h"
#include "tests/support/wx_test_app.h"

namespace marlin::test {

class WxEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        home_ = new TempFolder;
        ::setenv("HOME", home_->path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (*home_ / ".config").c_str(), 1);
        ::unsetenv("XDG_DOCUMENTS_DIR");
        ::setenv("GSETTINGS_BACKEND", "memory", 1);  // no session bus here
        ASSERT_TRUE(StartWxApp("browse-test"));
    }
    void TearDown() override {
        StopWxApp();
        delete home_;
    }
    static const std::string& Home() { return home_->path(); }

  private:
    static inline TempFolder* home_ = nullptr;
};

// Runs what the windows queued (posted messages, deferred calls).
inline void PumpEvents() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

}  // namespace marlin::test
