// Starts wxWidgets once for a window test program (the suite runs under Xvfb).
#include <gtest/gtest.h>

#include "tests/support/wx_test_app.h"

namespace {

class WxEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { ASSERT_TRUE(marlin::test::StartWxApp("convert_window_test")); }
    void TearDown() override { marlin::test::StopWxApp(); }
};

const auto* const kWx = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace
