// The shell's path helpers: cleaning typed folder paths in both styles,
// nested folder creation and the program's fixed folders.
#include "app/shell_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "app/own_version.h"
#include "tests/app/temp_folder.h"

namespace marlin {
namespace {

// One expectation for SanitizePath: the typed text, whether a relative result is anchored, and the
// exact string wanted back.
struct SanitizeCase {
    std::string text;
    bool makeAbsolute;
    std::string expected;
};

// Every case uses '-' as the replacement character. A failing case prints its text and flag, so
// the broken row can be found in the list.
void ExpectSanitized(PathStyle style, const std::string& anchor,
                     const std::vector<SanitizeCase>& cases) {
    for (const SanitizeCase& c : cases) {
        EXPECT_EQ(SanitizePath(c.text, '-', c.makeAbsolute, style, anchor), c.expected)
            << "text: " << c.text << " makeAbsolute: " << c.makeAbsolute;
    }
}

// Windows style, as these rows show: forward slashes become backslashes, a colon is kept only
// after a drive letter, and the other reserved characters become '-'. Anchoring a relative path
// puts it under the root of the anchor's drive, not under the anchor folder, so "videos/new"
// becomes "D:\videos\new".
TEST(SanitizePath, WindowsStyle) {
    ExpectSanitized(PathStyle::Windows, "D:\\Windows\\system32",
                    {
                        {"D:\\out?\\a:b", false, "D:\\out-\\a-b"},
                        {"videos/new", true, "D:\\videos\\new"},
                        {"\\\\server\\share", true, "\\\\server\\share"},
                        {"a\\\\b", false, "a-\\b"},
                        {"/videos", true, "D:\\videos"},  // rooted: the drive only
                        {"C:\\x", true, "C:\\x"},         // has a drive: left alone
                        {"//server/share", true, "\\\\server\\share"},
                        {"a*b\"c<d>e|f", false, "a-b-c-d-e-f"},
                        {"\\\\\\x", false, "\\-\\x"},
                        {"videos", false, "videos"},
                        {std::string("a\x01") + "b\x19" + "c\x1a" + "d\x1f", false,
                         "a-b-c\x1a"
                         "d\x1f"},  // only 1 to 25 are replaced
                    });
}

// Posix style: a backslash counts as a separator and comes out as '/', a leading "//" survives
// anchoring, and a relative path goes under the anchor folder itself rather than under a drive
// root.
TEST(SanitizePath, PosixStyle) {
    ExpectSanitized(PathStyle::Posix, "/home/ann",
                    {
                        {"/srv/out?/a:b", false, "/srv/out-/a-b"},
                        {"videos/new", true, "/home/ann/videos/new"},
                        {"//server/share", true, "//server/share"},
                        {"a//b", false, "a-/b"},
                        {"a\\\\b", false, "a-/b"},
                        {"videos\\new", true, "/home/ann/videos/new"},
                        {"/videos", true, "/videos"},
                        {"C:\\x", true, "/home/ann/C-/x"},  // no drives: every colon goes
                        {"a*b\"c<d>e|f", false, "a-b-c-d-e-f"},
                    });
    // An anchor that already ends in '/' gets no second one, so "/home/ann/" plus "x" gives
    // "/home/ann/x".
    EXPECT_EQ(SanitizePath("x", '-', true, PathStyle::Posix, "/home/ann/"), "/home/ann/x");
}

// The result is capped at kMaxPathLength characters in both styles, whether or not it is anchored.
TEST(SanitizePath, NeverLongerThanTheBuffer) {
    const std::string longName(300, 'v');
    for (PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
        EXPECT_EQ(SanitizePath(longName, '-', false, style, "C:\\Windows").size(), kMaxPathLength);
    }
    // Anchoring a relative path that almost fills the buffer: cut, anchor kept.
    std::string anchored =
        SanitizePath(std::string(255, 'r'), '-', true, PathStyle::Posix, "/home/ann");
    // The typed part is what gets cut, so the result still begins with the anchor, one separator
    // and the text's first letters.
    EXPECT_EQ(anchored.size(), kMaxPathLength);
    EXPECT_EQ(anchored.rfind("/home/ann/rrr", 0), 0u);
    // Windows anchors to the drive root only, so the prefix checked is "D:\" and not the anchor
    // folder.
    std::string windows =
        SanitizePath(std::string(258, 'r'), '-', true, PathStyle::Windows, "D:\\Windows");
    EXPECT_EQ(windows.size(), kMaxPathLength);
    EXPECT_EQ(windows.rfind("D:\\rrr", 0), 0u);

    // Characters, not bytes, and never half a character.
    std::string wide;
    // 300 two-byte characters make 600 bytes and more characters than the cap.
    for (int i = 0; i < 300; ++i) {
        wide += "\xC3\xA9";  // é
    }
    std::string cut = SanitizePath(wide, '-', false, PathStyle::Posix, "/");
    // Twice the cap in bytes shows the cut counts characters. Ending on a whole é shows that no
    // character was split.
    EXPECT_EQ(cut.size(), 2 * kMaxPathLength);
    EXPECT_EQ(cut.substr(cut.size() - 2), "\xC3\xA9");
}

// Every missing level of the chain is made, and a trailing '/' is accepted.
TEST(CreateFolderPath, CreatesTheMissingChain) {
    test::TempFolder root;
    const std::filesystem::path deepest = root / "x/y/z";
    CreateFolderPath(deepest.string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(root / "x"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "x/y"));
    EXPECT_TRUE(std::filesystem::is_directory(deepest));

    // Present levels are kept as they are; a file in the way stops quietly.
    std::ofstream(root / "x/y/z/keep.txt") << "kept";
    // A second call on the existing chain, this time without a trailing '/', must leave its
    // contents alone.
    CreateFolderPath(deepest.string());
    EXPECT_TRUE(std::filesystem::exists(root / "x/y/z/keep.txt"));
    std::ofstream(root / "file") << "in the way";
    // "sub" cannot be made under a regular file. The call must neither replace the file nor throw,
    // since an uncaught throw would fail the test.
    CreateFolderPath((root / "file/sub/").string());
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "file"));
}

// The documents folder gets "Quillby/" whether or not it ends in '/'. SettingsFilePath takes the
// XDG_CONFIG_HOME value first and the home folder second, and adds ".config" only when it falls
// back to the home folder.
TEST(ShellFolders, DocumentsAndSettingsLocations) {
    EXPECT_EQ(QuillbyDocumentsFolder("/home/ann/Documents"), "/home/ann/Documents/Quillby/");
    EXPECT_EQ(QuillbyDocumentsFolder("/home/ann/"), "/home/ann/Quillby/");
    EXPECT_EQ(SettingsFilePath("/cfg", "/home/ann"), "/cfg/Quillby/Marlin.conf");
    // A relative or missing XDG_CONFIG_HOME is ignored, as the XDG rules say.
    EXPECT_EQ(SettingsFilePath("rel", "/home/ann"), "/home/ann/.config/Quillby/Marlin.conf");
    EXPECT_EQ(SettingsFilePath(nullptr, "/home/ann"), "/home/ann/.config/Quillby/Marlin.conf");
}

// The kernel's link to the running executable, resolved by canonical. The expected folder has no
// trailing separator.
TEST(ShellFolders, ModuleFolderIsTheFolderOfThisExecutable) {
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    EXPECT_EQ(GetModuleFolder(), self.parent_path().string());
}

// The version compiled in must be the one the project's build file declares.
TEST(GetOwnVersion, MatchesTheProjectVersion) {
    // The test runner must set MARLIN_SOURCE_DIR. Without it the test stops here instead of
    // reading some other file.
    const char* source = std::getenv("MARLIN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::filesystem::path(source) / "CMakeLists.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::smatch match;
    const std::string content = text.str();
    // Takes the first "project(Marlin VERSION a.b.c" in the build file. Any whitespace, newlines
    // included, may separate the tokens.
    ASSERT_TRUE(std::regex_search(
        content, match, std::regex(R"(project\(\s*Marlin\s+VERSION\s+(\d+)\.(\d+)\.(\d+))")));
    int major = -1, minor = -1, build = -1;
    // The outputs start at -1, so a call that returns 0 without filling them still fails the
    // comparisons.
    ASSERT_EQ(GetOwnVersion(major, minor, build), 0);
    EXPECT_EQ(major, std::stoi(match[1]));
    EXPECT_EQ(minor, std::stoi(match[2]));
    EXPECT_EQ(build, std::stoi(match[3]));
}

}  // namespace
}  // namespace marlin
