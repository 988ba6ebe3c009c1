// The real program, started as a user would start it, with its home,
// settings and temporary folders pointed into a scratch folder. Message boxes
// are recorded to a file instead of waiting for a click; the main window is
// closed with the window manager's close request.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "app/config_settings_store.h"
#include "convert/encoder_program.h"
#include "tests/app/temp_folder.h"
#include "tests/app/window_close.h"
#include "tests/support/spawn_with_env.h"

namespace marlin {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

constexpr seconds kStartTimeout{90};
constexpr seconds kExitTimeout{60};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

fs::path BuiltProgram() {
    const char* module = std::getenv("MARLIN_MODULE_DIR");
    return fs::path(module != nullptr ? module : ".") / "marlin";
}

// A user of our own: home, settings folder, temporary folder, message log.
class Sandbox {
  public:
    Sandbox() {
        for (const fs::path& p : {Home(), ConfigHome(), Temp(), Runtime()}) {
            fs::create_directories(p);
        }
        fs::permissions(Runtime(), fs::perms::owner_all);
    }
    fs::path Home() const { return root_ / "home"; }
    fs::path ConfigHome() const { return root_ / "config"; }
    fs::path Temp() const { return root_ / "tmp"; }
    // A desktop session's runtime folder; the sound library keeps its
    // files there rather than in the temporary folder.
    fs::path Runtime() const { return root_ / "run"; }
    fs::path MessageLog() const { return root_ / "messages.log"; }
    fs::path ProgramLog() const { return root_ / "program.log"; }
    fs::path SettingsFile() const { return ConfigHome() / "Quillby/Marlin.conf"; }
    fs::path WorkingFolder() const { return Temp() / ("QUILMR-" + std::to_string(::getuid())); }
    fs::path Root() const { return root_.Path(); }

    void SeedSettings(const std::string& text) const {
        fs::create_directories(SettingsFile().parent_path());
        std::ofstream(SettingsFile()) << text;
    }

    // Starts `program` with this user's environment and `path` as PATH.
    // The program's output goes to ProgramLog(); a program still running when
    // the sandbox ends (a test that failed half-way) is killed then.
    pid_t Start(const fs::path& program, const std::string& path) {
        const pid_t pid = test::SpawnWithEnvironment(program.string(),
                                                     {{"HOME", Home().string()},
                                                      {"XDG_CONFIG_HOME", ConfigHome().string()},
                                                      {"TMPDIR", Temp().string()},
                                                      {"XDG_RUNTIME_DIR", Runtime().string()},
                                                      {"MARLIN_MESSAGE_LOG", MessageLog().string()},
                                                      {"PATH", path},
                                                      // no accessibility bus to wait for
                                                      {"NO_AT_BRIDGE", "1"}},
                                                     ProgramLog().string());
        if (pid > 0) {
            started_.push_back(pid);
        }
        return pid;
    }

    // Starts the window program and waits until it shows its window; -1 when
    // it does not. The test run's X server refuses some of the connections
    // set up at the same moment as others: a program that ended because it
    // could not reach the display is started again.
    pid_t StartShown(const fs::path& program, const std::string& path) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const pid_t pid = Start(program, path);
            if (pid <= 0) {
                return -1;
            }
            const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
            int status = 0;
            bool ended = false;
            while (!ended && std::chrono::steady_clock::now() < deadline) {
                if (test::WaitForWindowOf(pid, seconds(1))) {
                    return pid;
                }
                ended = ::waitpid(pid, &status, WNOHANG) == pid;
            }
            const bool noDisplay =
                ReadFile(ProgramLog()).find("Unable to initialize GTK") != std::string::npos;
            if (!ended || !noDisplay) {
                return -1;
            }
            fs::remove(ProgramLog());
        }
        return -1;
    }

    ~Sandbox() {
        for (pid_t pid : started_) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == 0) {  // still running, not reaped
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
            }
        }
    }

  private:
    test::TempFolder root_;
    std::vector<pid_t> started_;
};

// The exit code, or nullopt when the process did not exit by itself in time
// (it is killed then) or died of a signal.
std::optional<int> WaitExit(pid_t pid, seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

// Closes the program's window and waits for its exit code.
std::optional<int> CloseAndWait(pid_t pid) {
    EXPECT_TRUE(test::RequestCloseOfWindowsOf(pid));
    return WaitExit(pid, kExitTimeout);
}

class MarlinProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_regular_file(BuiltProgram()))
            << BuiltProgram() << " missing: run through ctest, which sets MARLIN_MODULE_DIR";
    }
};

std::string SystemPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/bin:/bin";
}

TEST_F(MarlinProgram, WithoutEncoderShowsTwoMessagesAndTouchesNothing) {
    Sandbox user;
    // An install folder holding the program but no encoder, and no encoder on PATH.
    const fs::path install = user.Root() / "install";
    const fs::path emptyBin = user.Root() / "bin";
    fs::create_directories(install);
    fs::create_directories(emptyBin);
    fs::copy_file(BuiltProgram(), install / "marlin");
    const std::string seeded = "[Settings]\nUseSrcFps=2\nQuality=33\n";
    user.SeedSettings(seeded);

    pid_t pid = user.Start(install / "marlin", emptyBin.string());
    ASSERT_GT(pid, 0);
    std::optional<int> code = WaitExit(pid, kStartTimeout);
    ASSERT_TRUE(code.has_value()) << "the program did not end by itself";
    EXPECT_NE(*code, 0);

    EXPECT_EQ(ReadFile(user.MessageLog()),
              "Marlin\tnot find ffmpeg\n"
              "Marlin\tThe installation is corrupt, please reinstall this program!\n");
    EXPECT_EQ(ReadFile(user.SettingsFile()), seeded);
    EXPECT_EQ(Entries(user.ConfigHome()),
              (std::vector<std::string>{"Quillby", "Quillby/Marlin.conf"}));
    EXPECT_TRUE(Entries(user.Temp()).empty()) << "a working folder was made";
    EXPECT_TRUE(Entries(user.Home()).empty()) << "a documents folder was made";
}

// The installed layout: program and encoder together in one folder, a link to
// the program in bin/, and no encoder on PATH. Started through the link, the
// program finds its own folder and the encoder there.
TEST_F(MarlinProgram, StartedThroughALinkFindsTheEncoderInItsOwnFolder) {
    Sandbox user;
    const fs::path module = user.Root() / "lib/marlin";
    const fs::path bin = user.Root() / "bin";
    fs::create_directories(module);
    fs::create_directories(bin);
    fs::copy_file(BuiltProgram(), module / "marlin");
    const std::string encoder = FindEncoderProgram("", SystemPath());
    ASSERT_FALSE(encoder.empty()) << "no ffmpeg installed";
    fs::create_symlink(encoder, module / "ffmpeg");
    fs::create_symlink("../lib/marlin/marlin", bin / "marlin");

    pid_t pid = user.StartShown(bin / "marlin", bin.string());
    ASSERT_GT(pid, 0) << ReadFile(user.MessageLog()) << ReadFile(user.ProgramLog());
    EXPECT_EQ(CloseAndWait(pid), 0);
    EXPECT_FALSE(fs::exists(user.MessageLog())) << ReadFile(user.MessageLog());
}

TEST_F(MarlinProgram, NormalRunSavesEverySettingAndLeavesNoWorkingFolder) {
    Sandbox user;
    user.SeedSettings(
        "[Settings]\nUseSrcFps=2\nCompressorFOURCC=abc\nQuality=33\nOutput=/srv/earlier/\n");
    const std::string seeded = ReadFile(user.SettingsFile());
    // What a crashed earlier run left behind.
    fs::create_directories(user.WorkingFolder());
    fs::permissions(user.WorkingFolder(), fs::perms::owner_all);
    std::ofstream(user.WorkingFolder() / "crashed.avi") << "old";

    pid_t pid = user.StartShown(BuiltProgram(), SystemPath());
    ASSERT_GT(pid, 0) << "no main window: " << ReadFile(user.ProgramLog());
    EXPECT_TRUE(fs::is_directory(user.WorkingFolder()));
    EXPECT_EQ(ReadFile(user.SettingsFile()), seeded) << "settings are written only at exit";

    EXPECT_EQ(CloseAndWait(pid), 0);
    EXPECT_FALSE(fs::exists(user.WorkingFolder()));
    EXPECT_TRUE(Entries(user.Temp()).empty());
    EXPECT_FALSE(fs::exists(user.MessageLog())) << ReadFile(user.MessageLog());

    ConfigSettingsStore saved(user.SettingsFile().string());
    for (const char* name : {"LastPath", "Profile", "Output", "Quality", "FramePerSec", "UseSrcFps",
                             "UsrVirtualSound", "ShowRecordTipWnd", "AutoLang", "IniFileName",
                             "cur_language_id", "CompressorFOURCC", "mini_shap"}) {
        EXPECT_TRUE(saved.ReadString(name).has_value()) << name;
    }
    EXPECT_EQ(saved.ReadString("UseSrcFps"), "0");
    EXPECT_EQ(saved.ReadString("CompressorFOURCC"), "0");
    EXPECT_EQ(saved.ReadString("Quality"), "33");
    // The documents folder is made at start and is where browsing begins.
    std::optional<std::string> lastPath = saved.ReadString("LastPath");
    ASSERT_TRUE(lastPath.has_value());
    EXPECT_EQ(fs::path(*lastPath).parent_path().filename(), "Quillby");
    EXPECT_EQ(lastPath->rfind(user.Home().string() + "/", 0), 0u) << *lastPath;
    EXPECT_TRUE(fs::is_directory(*lastPath));
    // Whatever "Output" held, the panel starts on the program's default.
    EXPECT_EQ(saved.ReadString("Output"), *lastPath + "Marlin Professional");
}

std::string CommandOutput(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        ::pclose(pipe);
    }
    return out;
}

// The Debian package as a user gets it: unpacked into a scratch root, its
// programs linked from usr/bin, a desktop entry and icon, dependencies that
// are Debian's packages, and a program that starts from the link.
TEST_F(MarlinProgram, DebianPackageInstallsAProgramThatStarts) {
    const char* cpack = std::getenv("MARLIN_CPACK");
    const char* build = std::getenv("MARLIN_BUILD_DIR");
    ASSERT_TRUE(cpack != nullptr && build != nullptr) << "run through ctest";
    Sandbox user;
    const fs::path packages = user.Root() / "pkg";
    const fs::path root = user.Root() / "root";
    ASSERT_EQ(
        std::system(("cd '" + std::string(build) + "' && '" + cpack + "' -G DEB -B '" +
                     packages.string() + "' > '" + (user.Root() / "cpack.log").string() + "' 2>&1")
                        .c_str()),
        0)
        << ReadFile(user.Root() / "cpack.log");
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(packages)) {
        if (entry.path().extension() == ".deb") {
            deb = entry.path();
        }
    }
    ASSERT_FALSE(deb.empty()) << ReadFile(user.Root() / "cpack.log");
    ASSERT_EQ(std::system(("dpkg-deb -x '" + deb.string() + "' '" + root.string() + "'").c_str()),
              0);

    const std::string depends = CommandOutput("dpkg-deb -f '" + deb.string() + "' Depends");
    for (const char* package : {"ffmpeg", "libwxgtk3.2-1", "libavformat59", "libpulse0"}) {
        EXPECT_NE(depends.find(package), std::string::npos) << depends;
    }
    const fs::path usr = root / "usr";
    EXPECT_EQ(fs::read_symlink(usr / "bin/marlin"), "../lib/marlin/marlin");
    for (const char* file :
         {"lib/marlin/marlin", "lib/marlin/head.swf", "lib/marlin/MarlinPro.html",
          "lib/marlin/lang/lang_ger.ini", "share/applications/marlin.desktop",
          "share/icons/hicolor/48x48/apps/marlin.png"}) {
        EXPECT_TRUE(fs::is_regular_file(usr / file)) << file;
    }
    const std::string entry = ReadFile(usr / "share/applications/marlin.desktop");
    EXPECT_NE(entry.find("\nExec=marlin\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=marlin\n"), std::string::npos) << entry;

    pid_t pid = user.StartShown(usr / "bin/marlin", SystemPath());
    ASSERT_GT(pid, 0) << ReadFile(user.MessageLog()) << ReadFile(user.ProgramLog());
    EXPECT_EQ(CloseAndWait(pid), 0);
    EXPECT_FALSE(fs::exists(user.MessageLog())) << ReadFile(user.MessageLog());

    // The headless converter, once the package carries it, answers --version.
    if (fs::exists(usr / "bin/marlin-convert")) {
        const std::string version =
            CommandOutput("'" + (usr / "bin/marlin-convert").string() + "' --version");
        const char* expected = std::getenv("MARLIN_VERSION");
        ASSERT_NE(expected, nullptr);
        EXPECT_NE(version.find(expected), std::string::npos) << version;
    }
}

// Logging out or "kill" ends the program as closing its window does.
TEST_F(MarlinProgram, TermSignalEndsItLikeClosingTheWindow) {
    Sandbox user;
    pid_t pid = user.StartShown(BuiltProgram(), SystemPath());
    ASSERT_GT(pid, 0) << ReadFile(user.ProgramLog());
    ASSERT_TRUE(fs::is_directory(user.WorkingFolder()));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitExit(pid, kExitTimeout), 0);
    EXPECT_FALSE(fs::exists(user.WorkingFolder()));
    EXPECT_TRUE(fs::exists(user.SettingsFile()));
}

TEST_F(MarlinProgram, SecondInstanceLeavesTheFirstOnesFilesAlone) {
    Sandbox user;
    pid_t first = user.StartShown(BuiltProgram(), SystemPath());
    ASSERT_GT(first, 0) << ReadFile(user.ProgramLog());
    // The first instance is recording.
    const fs::path recording = user.WorkingFolder() / "movie.avi";
    std::ofstream(recording) << "frames";

    pid_t second = user.StartShown(BuiltProgram(), SystemPath());
    ASSERT_GT(second, 0) << ReadFile(user.ProgramLog());
    EXPECT_EQ(CloseAndWait(second), 0);
    EXPECT_TRUE(fs::exists(recording)) << "the second instance deleted the first one's file";

    EXPECT_EQ(CloseAndWait(first), 0);
    EXPECT_FALSE(fs::exists(user.WorkingFolder()));
}

}  // namespace
}  // namespace marlin
