// The update check against a real HTTP server on 127.0.0.1 that the test
// starts: version comparison, the "Gerneral" section, error pages, a server
// that never answers, no server, the posted messages and cancelling.
#include "i18n/update_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/app/temp_folder.h"
#include "tests/support/test_http_server.h"

namespace marlin {
namespace {

using namespace std::chrono_literals;
using test::TestHttpServer;

// Builds a version file as the server sends it, with CRLF line ends. The section argument lets a
// test send a section name the parser must not accept.
std::string VersionFile(int major, int minor, int build, const char* section = "Gerneral") {
    std::ostringstream text;
    text << "[" << section << "]\r\nmajor_version=" << major << "\r\nminor_version=" << minor
         << "\r\nbuild=" << build << "\r\n";
    return text.str();
}

// Reads in binary mode, so the stored CRLF ends compare byte for byte with VersionFile.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One message as it reached RecordingPoster.
struct Message {
    int message;
    std::intptr_t wParam;
    std::intptr_t lParam;
};

// Keeps every Post in order. The mutex is needed because UpdateCheckThread posts from its own
// thread while the test reads Messages.
class RecordingPoster : public MessagePoster {
  public:
    void Post(int message, std::intptr_t wParam, std::intptr_t lParam) override {
        std::lock_guard lock(mutex_);
        messages_.push_back({message, wParam, lParam});
    }
    // Returns a copy taken under the lock, so the caller can iterate while more posts arrive.
    std::vector<Message> Messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
};

class UpdateCheckTest : public ::testing::Test {
  protected:
    // The version file goes under the test's temporary folder in cache/marlin, which does not
    // exist beforehand, so the check must create it. Timeouts of 1000 and 1500 ms keep the failing
    // cases short.
    UpdateCheckConfig Config(const std::string& base) const {
        UpdateCheckConfig config;
        config.serverBase = base;
        config.versionFile = folder_ / "cache" / "marlin" / "version.ini";
        config.timeouts = {1000, 1500};
        return config;
    }
    test::TempFolder folder_;
};

// CompareWithLatest returns 0 when the server's triple is higher and 1 otherwise. It compares
// major, then minor, then build. For example, own 2.2.0 against 2.1.9 gives 1 because the minor
// number decides before the build is looked at.
TEST_F(UpdateCheckTest, ComparesTheOwnVersionWithTheServersNumberByNumber) {
    struct Case {
        VersionTriple own;
        VersionTriple site;
        int expected;  // 0 newer available, 1 up to date
    };
    const Case cases[] = {
        {{2, 1, 5}, {2, 1, 6}, 0}, {{2, 1, 5}, {2, 1, 5}, 1}, {{2, 2, 0}, {2, 1, 9}, 1},
        {{1, 9, 9}, {2, 0, 0}, 0}, {{2, 1, 5}, {2, 2, 0}, 0}, {{3, 0, 0}, {2, 9, 9}, 1},
    };
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening());
    for (const Case& c : cases) {
        server.Serve("/mrl_version.ini",
                     {200, VersionFile(c.site.major, c.site.minor, c.site.build)});
        // latest starts at -1s, so a pass shows the check overwrote it with the parsed server
        // version.
        VersionTriple latest{-1, -1, -1};
        const UpdateCheckConfig config = Config(server.BaseUrl());
        EXPECT_EQ(CompareWithLatest(config, c.own, latest), c.expected)
            << c.own.major << "." << c.own.minor << "." << c.own.build << " against "
            << c.site.major << "." << c.site.minor << "." << c.site.build;
        EXPECT_EQ(latest, c.site);
        // The served body is stored unchanged as the version file.
        EXPECT_EQ(ReadFile(config.versionFile),
                  VersionFile(c.site.major, c.site.minor, c.site.build));
    }
    // Each check asked for the version file afresh, past any cache.
    const std::vector<std::string> requests = server.Requests();
    // One request per case, so no case answered from the stored file.
    ASSERT_EQ(requests.size(), std::size(cases));
    EXPECT_EQ(requests[0].rfind("GET /mrl_version.ini HTTP/1.1\r\n", 0), 0u) << requests[0];
    // The request carries a header asking caches along the way not to answer for the server.
    EXPECT_NE(requests[0].find("Cache-Control: no-cache"), std::string::npos) << requests[0];
}

// A differently named section, an error status, an empty body and non-numeric values all parse to
// 0.0.0. Against own 1.0.0 that counts as up to date (1), not as a failure, and the file is still
// written.
TEST_F(UpdateCheckTest, AnswersWithoutTheGerneralSectionReadAsZeroAndCountAsUpToDate) {
    struct Case {
        const char* name;
        TestHttpServer::Reply reply;
    };
    const Case cases[] = {
        {"section spelled General", {200, VersionFile(9, 9, 9, "General")}},
        {"error page", {404, "<html><body><h1>404 Not Found</h1></body></html>"}},
        {"server error", {500, "<html>Internal error</html>"}},
        {"empty body", {200, ""}},
        {"no numbers", {200, "[Gerneral]\nmajor_version=two\nminor_version=\nbuild=x1\n"}},
    };
    TestHttpServer server;
    for (const Case& c : cases) {
        const UpdateCheckConfig config = Config(server.BaseUrl());
        // Removing the previous file shows that every answer, error pages included, is written
        // afresh.
        std::filesystem::remove(config.versionFile);
        server.Serve("/mrl_version.ini", c.reply);
        VersionTriple latest{-1, -1, -1};
        EXPECT_EQ(CompareWithLatest(config, {1, 0, 0}, latest), 1) << c.name;
        EXPECT_EQ(latest, (VersionTriple{0, 0, 0})) << c.name;
        EXPECT_TRUE(std::filesystem::exists(config.versionFile)) << c.name;
    }
}

// Each way of getting no answer makes CompareWithLatest return -1 and leaves latest at 7.7.7.
TEST_F(UpdateCheckTest, FailsWithinItsTimeoutWhenNoAnswerComes) {
    TestHttpServer silent(TestHttpServer::Behaviour::Silent);
    ASSERT_TRUE(silent.IsListening());
    struct Case {
        const char* name;
        std::string base;
    };
    // The silent server accepts the connection but never replies, the unused address refuses it,
    // and names under the reserved .invalid domain never resolve.
    const Case cases[] = {
        {"server never answers", silent.BaseUrl()},
        {"no server", test::UnusedLocalUrl()},
        {"host that cannot exist", "http://updates.marlin.invalid"},
    };
    for (const Case& c : cases) {
        const UpdateCheckConfig config = Config(c.base);
        VersionTriple latest{7, 7, 7};
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(CompareWithLatest(config, {1, 0, 0}, latest), -1) << c.name;
        // The bound is the configured timeout; the margin only absorbs a
        // loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms + 3s) << c.name;
        EXPECT_EQ(latest, (VersionTriple{7, 7, 7})) << c.name;
    }
}

// A plain file sits where the version file's folder should be, so storing fails. The check then
// returns -1 even though the server answered 2.0.0.
TEST_F(UpdateCheckTest, FailsWhenTheVersionFileCannotBeStored) {
    TestHttpServer server;
    server.Serve("/mrl_version.ini", {200, VersionFile(2, 0, 0)});
    UpdateCheckConfig config = Config(server.BaseUrl());
    std::ofstream(folder_ / "plain-file") << "x";
    config.versionFile = folder_ / "plain-file" / "version.ini";
    VersionTriple latest;
    EXPECT_EQ(CompareWithLatest(config, {1, 0, 0}, latest), -1);
}

// RunUpdateCheck posts exactly one message. The message gives the outcome, wParam holds minor in
// bits 16 and up with major below, and lParam holds the build. For example, 2.1.6 becomes wParam
// (1 << 16) | 2 = 65538 and lParam 6. A failure posts zeros.
TEST_F(UpdateCheckTest, PostsOneMessageWithTheServersVersionPacked) {
    TestHttpServer server;
    struct Case {
        std::string base;
        std::string file;
        Message expected;
    };
    const Case cases[] = {
        {server.BaseUrl(), VersionFile(2, 1, 6), {WM_UPDATE_AVAILABLE, (1 << 16) | 2, 6}},
        {server.BaseUrl(), VersionFile(2, 1, 5), {WM_UPDATE_CURRENT, (1 << 16) | 2, 5}},
        {test::UnusedLocalUrl(), "", {WM_UPDATE_FAILED, 0, 0}},
    };
    for (const Case& c : cases) {
        server.Serve("/mrl_version.ini", {200, c.file});
        RecordingPoster window;
        RunUpdateCheck(window, {2, 1, 5}, Config(c.base));
        const std::vector<Message> posted = window.Messages();
        ASSERT_EQ(posted.size(), 1u) << c.base;
        EXPECT_EQ(posted[0].message, c.expected.message);
        EXPECT_EQ(posted[0].wParam, c.expected.wParam);
        EXPECT_EQ(posted[0].lParam, c.expected.lParam);
    }
    // UnpackVersion reverses the packing; values up to 65535 in the major and minor fields
    // round-trip.
    EXPECT_EQ(UnpackVersion((1 << 16) | 2, 6), (VersionTriple{2, 1, 6}));
    EXPECT_EQ(UnpackVersion(PackVersionWParam({40000, 65535, 9}), 9),
              (VersionTriple{40000, 65535, 9}));
}

// UpdateCheckThread runs the check on its own thread. The first block waits until it stops and
// expects WM_UPDATE_AVAILABLE for 3.0.0 against 2.0.0. The second block shows that destroying it
// ends a transfer that would otherwise wait up to 60 s.
TEST_F(UpdateCheckTest, ThreadPostsItsAnswerAndEndsAtOnceWhenDestroyedWhileWaiting) {
    TestHttpServer server;
    server.Serve("/mrl_version.ini", {200, VersionFile(3, 0, 0)});
    RecordingPoster window;
    {
        UpdateCheckThread check(window, {2, 0, 0}, Config(server.BaseUrl()));
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (check.IsRunning() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        // This is checked inside the block, before the destructor runs.
        EXPECT_FALSE(check.IsRunning());
    }
    ASSERT_EQ(window.Messages().size(), 1u);
    EXPECT_EQ(window.Messages()[0].message, WM_UPDATE_AVAILABLE);

    // Against a server that never answers, with long timeouts, the owner
    // going away cancels the transfer instead of waiting for them.
    TestHttpServer silent(TestHttpServer::Behaviour::Silent);
    RecordingPoster gone;
    UpdateCheckConfig config = Config(silent.BaseUrl());
    config.timeouts = {60000, 60000};
    const auto start = std::chrono::steady_clock::now();
    {
        UpdateCheckThread check(gone, {2, 0, 0}, config);
        // The sleep gives the thread time to start its request, so the destructor meets a transfer
        // in progress.
        std::this_thread::sleep_for(200ms);
        EXPECT_TRUE(check.IsRunning());
    }
    // Far below the 60 s timeouts, so the destructor did not wait for them; a cancelled check
    // posts nothing.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_TRUE(gone.Messages().empty());
}

// Section and key names match regardless of case, and spaces around '=' are skipped. Each value is
// its leading signed decimal number, so 12abc gives 12. The later [Gerneral] with build=9 does not
// replace 7, so the first matching section wins.
TEST(ParseVersionFile, ReadsLeadingDecimalNumbersOfTheGerneralSection) {
    EXPECT_EQ(ParseVersionFile("[gerneral]\nMAJOR_VERSION = 12abc\nminor_version=-3\n"
                               "build=+7\n[Gerneral]\nbuild=9\n"),
              (VersionTriple{12, -3, 7}));
    // CRLF line ends are accepted, and absent keys read as 0.
    EXPECT_EQ(ParseVersionFile("\xEF\xBB\xBF[Gerneral]\r\nmajor_version=4\r\n"),
              (VersionTriple{4, 0, 0}));
    EXPECT_EQ(ParseVersionFile(""), (VersionTriple{0, 0, 0}));
}

// Without MARLIN_UPDATE_URL the server base ends in .invalid, and the version file goes to
// $XDG_CACHE_HOME/marlin/version.ini. A trailing slash on the URL is dropped, and the file and
// page paths are appended. Both variables are put back, or unset if they were unset, at the end.
TEST(UpdateCheckConfig, ServerFromTheEnvironmentAndFileInTheCacheFolder) {
    const char* savedUrl = std::getenv("MARLIN_UPDATE_URL");
    // The value is copied because a later setenv may invalidate the pointer getenv returned.
    const std::string keptUrl = savedUrl != nullptr ? savedUrl : "";
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    const std::string keptCache = savedCache != nullptr ? savedCache : "";

    ::unsetenv("MARLIN_UPDATE_URL");
    ::setenv("XDG_CACHE_HOME", "/tmp/cache-of-test", 1);
    UpdateCheckConfig config = DefaultUpdateCheckConfig();
    EXPECT_TRUE(config.serverBase.ends_with(".invalid")) << config.serverBase;
    EXPECT_EQ(config.versionFile, "/tmp/cache-of-test/marlin/version.ini");

    ::setenv("MARLIN_UPDATE_URL", "http://127.0.0.1:8080/", 1);
    config = DefaultUpdateCheckConfig();
    EXPECT_EQ(config.serverBase, "http://127.0.0.1:8080");
    EXPECT_EQ(VersionFileUrl(config.serverBase), "http://127.0.0.1:8080/mrl_version.ini");
    EXPECT_EQ(DownloadPageUrl(config.serverBase), "http://127.0.0.1:8080/download.html");

    if (savedUrl != nullptr) {
        ::setenv("MARLIN_UPDATE_URL", keptUrl.c_str(), 1);
    } else {
        ::unsetenv("MARLIN_UPDATE_URL");
    }
    if (savedCache != nullptr) {
        ::setenv("XDG_CACHE_HOME", keptCache.c_str(), 1);
    } else {
        ::unsetenv("XDG_CACHE_HOME");
    }
}

}  // namespace
}  // namespace marlin
