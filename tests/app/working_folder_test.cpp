// The temporary working folder: private, cleared at a normal exit together
// with a crashed run's leftovers, never cleared under a running instance,
// and never taken over from something that is not our own directory.
#include "app/working_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "tests/app/temp_folder.h"

namespace marlin {
namespace {

// The name the working folder takes under the system temp folder: a fixed prefix and the user's
// id, so each user gets their own.
std::string SharedName() {
    return "QUILMR-" + std::to_string(::getuid());
}

// lstat reports a symbolic link's own mode, not its target's. Only the permission bits are kept.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(WorkingFolder, IsAPrivateFolderUnderTheSystemTemp) {
    test::TempFolder temp;
    // When a system temp folder is given, the module folder passed second is not used.
    WorkingFolder folder = WorkingFolder::Prepare(temp.Path().string() + "/", "/unused");
    EXPECT_EQ(folder.Path(), (temp / SharedName()).string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path()));
    // Exactly 0700: owner only.
    EXPECT_EQ(ModeOf(folder.Path()), 0700u);
}

TEST(WorkingFolder, SystemTempFollowsTmpdirWhileItIsAFolder) {
    test::TempFolder temp;
    const char* saved = std::getenv("TMPDIR");
    const std::string restore = saved != nullptr ? saved : "";
    ::setenv("TMPDIR", temp.Path().c_str(), 1);
    // SystemTempFolder adds the trailing '/'.
    EXPECT_EQ(SystemTempFolder(), temp.Path().string() + "/");
    ::setenv("TMPDIR", (temp / "missing").c_str(), 1);
    // A TMPDIR that names no folder falls back to "/tmp/".
    EXPECT_EQ(SystemTempFolder(), "/tmp/");
    // The caller's TMPDIR is put back, or unset if it was absent, so later tests see it unchanged.
    if (saved != nullptr) {
        ::setenv("TMPDIR", restore.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

TEST(WorkingFolder, WithoutSystemTempUsesTheModuleFolder) {
    test::TempFolder module;
    // An empty system temp path puts the working folder at "Temp" under the module folder.
    WorkingFolder folder = WorkingFolder::Prepare("", module.Path().string());
    EXPECT_EQ(folder.Path(), (module / "Temp").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path()));
}

TEST(WorkingFolder, NormalExitRemovesItWithLeftoversOfACrashedRun) {
    test::TempFolder temp;
    const std::filesystem::path shared = temp / SharedName();
    std::filesystem::create_directory(shared);
    // The leftover is made world-writable. Prepare must reuse it under the same name and tighten
    // it to 0700.
    std::filesystem::permissions(shared, std::filesystem::perms::all);  // too open: made private
    std::ofstream(shared / "crashed.avi") << "old";
    std::ofstream(shared / "crashed.wav") << "old";

    // No trailing '/' on the temp path here, yet the result still ends in one.
    WorkingFolder folder = WorkingFolder::Prepare(temp.Path().string(), "/unused");
    ASSERT_EQ(folder.Path(), shared.string() + "/");
    EXPECT_EQ(ModeOf(folder.Path()), 0700u);
    std::ofstream(shared / "mine.avi") << "new";
    // Files from the crashed run and from this one go, and then the folder itself.
    folder.EmptyAndRemove();
    EXPECT_FALSE(std::filesystem::exists(shared));
}

// A folder holding a sub-folder loses its files but stays in place.
TEST(WorkingFolder, ASubFolderKeepsItInPlace) {
    test::TempFolder temp;
    WorkingFolder folder = WorkingFolder::Prepare(temp.Path().string(), "/unused");
    std::filesystem::create_directory(folder.Path() + "sub");
    std::ofstream(folder.Path() + "file.wav") << "x";
    folder.EmptyAndRemove();
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "sub"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "file.wav"));
}

// Two Prepare calls share one folder. Leaving by the second must not clear it while the first is
// still in use.
TEST(WorkingFolder, AnInstanceLeavingNeverClearsUnderOneStillRunning) {
    test::TempFolder temp;
    WorkingFolder first = WorkingFolder::Prepare(temp.Path().string(), "/unused");
    std::ofstream(first.Path() + "first.avi") << "recording";
    {
        WorkingFolder second = WorkingFolder::Prepare(temp.Path().string(), "/unused");
        ASSERT_EQ(second.Path(), first.Path());
        second.EmptyAndRemove();
    }
    EXPECT_TRUE(std::filesystem::exists(first.Path() + "first.avi"));

    // The last one out clears it; a later run starts afresh.
    first.EmptyAndRemove();
    // Once the last one leaves, the folder is gone.
    EXPECT_FALSE(std::filesystem::exists(first.Path()));
    // A later Prepare makes the folder afresh.
    WorkingFolder later = WorkingFolder::Prepare(temp.Path().string(), "/unused");
    EXPECT_TRUE(std::filesystem::is_directory(later.Path()));
    later.EmptyAndRemove();
    EXPECT_FALSE(std::filesystem::exists(later.Path()));
}

// A file or a directory link at the shared name is never taken over. Prepare picks a private
// folder under another name instead.
TEST(WorkingFolder, SomethingElseUnderTheNameIsNeverUsed) {
    test::TempFolder temp;
    test::TempFolder elsewhere;
    std::ofstream(elsewhere / "precious.txt") << "keep";

    struct Squatter {
        const char* what;
        void (*make)(const std::filesystem::path& at, const std::filesystem::path& target);
    };
    const Squatter squatters[] = {
        {"a file", [](const std::filesystem::path& at,
                      const std::filesystem::path&) { std::ofstream(at) << "not a folder"; }},
        {"a link to another folder",
         [](const std::filesystem::path& at, const std::filesystem::path& target) {
             std::filesystem::create_directory_symlink(target, at);
         }},
    };
    for (const Squatter& s : squatters) {
        const std::filesystem::path shared = temp / SharedName();
        // Clears what the previous squatter left, so each case starts with the name absent.
        std::filesystem::remove_all(shared);
        s.make(shared, elsewhere.Path());

        WorkingFolder folder = WorkingFolder::Prepare(temp.Path().string(), "/unused");
        EXPECT_NE(folder.Path(), shared.string() + "/") << s.what;
        // The replacement name is the shared name followed by '-'.
        EXPECT_EQ(folder.Path().rfind(shared.string() + "-", 0), 0u) << s.what;
        EXPECT_EQ(ModeOf(folder.Path()), 0700u) << s.what;
        folder.EmptyAndRemove();
        EXPECT_FALSE(std::filesystem::exists(folder.Path())) << s.what;
        // Removing the replacement must not reach through the link into the other folder's
        // contents.
        EXPECT_TRUE(std::filesystem::exists(elsewhere / "precious.txt")) << s.what;
        // symlink_status does not follow a link, so this checks that the squatter itself, file or
        // link, is left in place.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(shared))) << s.what;
    }
}

}  // namespace
}  // namespace marlin
