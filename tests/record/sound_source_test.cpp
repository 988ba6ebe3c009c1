// Runs against the private sound server of tests/support/with-pulse.sh.
#include "record/sound_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/lang_string.h"
#include "record/sound_server.h"

namespace marlin {
namespace {

// Counts volume-control launches and keeps each warning text, so the tests can check what
// SelectLoopbackSource asked the user interface to do.
struct RecordingUi : SoundSourceUi {
    int volumeControls = 0;
    std::vector<std::string> warnings;
    void StartVolumeControl() override { ++volumeControls; }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
};

TEST(SoundSource, LoopbackCheckPassesQuietlyWhenTheMonitorExists) {
    auto server = ConnectSoundServer();
    ASSERT_NE(server, nullptr) << "run through tests/support/with-pulse.sh";
    RecordingUi ui;
    // With a connected server that has the monitor source, the check succeeds without opening the
    // volume control or warning.
    EXPECT_TRUE(SelectLoopbackSource(server.get(), ui));
    EXPECT_EQ(ui.volumeControls, 0);
    EXPECT_TRUE(ui.warnings.empty());
}

TEST(SoundSource, FailedLoopbackCheckOpensTheVolumeControlAndWarns) {
    RecordingUi ui;
    // A null server makes the check fail: it opens the volume control exactly once and shows one
    // warning, language string 32819, which names "Stereo Mix".
    EXPECT_FALSE(SelectLoopbackSource(nullptr, ui));
    EXPECT_EQ(ui.volumeControls, 1);
    ASSERT_EQ(ui.warnings.size(), 1u);
    EXPECT_EQ(ui.warnings[0], LoadLangString(32819));
    EXPECT_NE(ui.warnings[0].find("Stereo Mix"), std::string::npos);
}

TEST(SoundSource, VirtualDeviceIsSwitchedToAndTheSavedDefaultRestored) {
    auto server = ConnectSoundServer();
    ASSERT_NE(server, nullptr);
    const std::string before = server->DefaultSink();
    ASSERT_FALSE(before.empty());
    EXPECT_FALSE(server->HasSink(kVirtualSoundDevice));

    // A successful switch returns 0 and makes the virtual device the default sink, with its
    // capture source present; switching again while switched also returns 0.
    EXPECT_EQ(SwitchToVirtualDevice(server.get()), 0);
    EXPECT_EQ(server->DefaultSink(), kVirtualSoundDevice);
    EXPECT_TRUE(server->HasSource(CaptureSourceFor(true)));
    EXPECT_EQ(SwitchToVirtualDevice(server.get()), 0);  // already switched: no change

    // Restoring brings back the default sink saved before the switch; a second restore changes
    // nothing.
    EXPECT_EQ(RestoreSoundMapper(server.get()), 0);
    EXPECT_EQ(server->DefaultSink(), before);
    EXPECT_EQ(RestoreSoundMapper(server.get()), 0);  // nothing switched any more
    EXPECT_EQ(server->DefaultSink(), before);

    // After release the virtual sink is gone, and a null server makes the switch return -1.
    ReleaseVirtualDevice(server.get());
    EXPECT_FALSE(server->HasSink(kVirtualSoundDevice));
    EXPECT_EQ(SwitchToVirtualDevice(nullptr), -1);
    EXPECT_FALSE(IsWindowsXP());
    EXPECT_FALSE(IsWow64());
}

}  // namespace
}  // namespace marlin
