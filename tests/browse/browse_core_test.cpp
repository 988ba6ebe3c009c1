// Folder listing, SWF rows and the mount table without any window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "browse/folder_listing.h"
#include "browse/mount_table.h"
#include "browse/swf_folder.h"
#include "tests/browse/fixed_mount_table.h"
#include "tests/browse/swf_test_files.h"

namespace marlin {
namespace {

namespace fs = std::filesystem;

using test::FixedMountTable;

// Each row pairs a mount with the class ClassifyMount must give it, so near cases sit side by
// side: tmpfs on /tmp is a RamDisk while tmpfs under /run/user is System, an overlay on / counts
// as Fixed, and a mount under /media is Removable even without the true flag that the /mnt/usb row
// carries.
TEST(MountTable, ClassesMountsForTheDriveMask) {
    struct Row {
        MountEntry entry;
        DriveType type;
    };
    const Row rows[] = {
        {{"/dev/sda2", "/", "ext4"}, DriveType::Fixed},
        {{"overlay", "/", "overlay"}, DriveType::Fixed},
        {{"/dev/sdb1", "/mnt/usb", "vfat", true}, DriveType::Removable},
        {{"/dev/sdc1", "/media/alice/STICK", "exfat"}, DriveType::Removable},
        {{"/dev/sr0", "/media/cdrom", "iso9660"}, DriveType::CdRom},
        {{"server:/export", "/mnt/nfs", "nfs4"}, DriveType::Network},
        {{"//nas/share", "/mnt/share", "cifs"}, DriveType::Network},
        {{"tmpfs", "/tmp", "tmpfs"}, DriveType::RamDisk},
        {{"proc", "/proc", "proc"}, DriveType::System},
        {{"tmpfs", "/run/user/1000", "tmpfs"}, DriveType::System},
        {{"/dev/loop3", "/snap/core/1", "squashfs"}, DriveType::System},
        {{"mystery", "/srv/x", "weirdfs"}, DriveType::Other},
    };
    // The mount point is streamed into a failure so the message names the row that went wrong.
    for (const Row& row : rows)
        EXPECT_EQ(ClassifyMount(row.entry), row.type) << row.entry.mountPoint;
}

TEST(MountTable, MaskHidesDriveTypesAndSystemMountsAreNeverDrives) {
    const FixedMountTable table({
        {"/dev/sdb1", "/media/stick", "vfat", true},
        {"/dev/sda2", "/", "ext4"},
        {"server:/export", "/mnt/nfs", "nfs"},
        {"/dev/sr0", "/media/cdrom", "udf"},
        {"tmpfs", "/tmp", "tmpfs"},
        {"/dev/sda3", "/home", "ext4"},
        {"sysfs", "/sys", "sysfs"},
        {"mystery", "/srv/x", "weirdfs"},
    });
    // Reduces the drives to their paths so each result is compared as an ordered list.
    auto paths = [](const std::vector<Drive>& drives) {
        std::vector<std::string> out;
        for (const Drive& d : drives)
            out.push_back(d.path);
        return out;
    };
    using Paths = std::vector<std::string>;
    // Results come back sorted by path, and /sys is in none of them; with 0x35 only the two ext4
    // mounts and the unknown weirdfs one remain.
    EXPECT_EQ(paths(ComputerDrives(table, 0x35)), (Paths{"/", "/home", "/srv/x"}));
    // A zero mask keeps every mount except the system one.
    EXPECT_EQ(paths(ComputerDrives(table, 0)),
              (Paths{"/", "/home", "/media/cdrom", "/media/stick", "/mnt/nfs", "/srv/x", "/tmp"}));
    EXPECT_EQ(paths(ComputerDrives(table, 0x02)),
              (Paths{"/media/cdrom", "/media/stick", "/mnt/nfs", "/srv/x", "/tmp"}));
    // NetworkDrives takes no mask and returns only the nfs mount.
    EXPECT_EQ(paths(NetworkDrives(table)), (Paths{"/mnt/nfs"}));
}

TEST(MountTable, ReadsTheTableFormatWithEscapedBlanks) {
    test::TempFolder folder;
    const std::string file = folder / "mounts";
    // The second line spells each blank as the escape \040, which Mounts must turn back into a
    // space, as the check on mounts[1] shows.
    std::ofstream(file) << "/dev/vda / ext4 rw 0 0\n"
                           "//nas/my\\040share /mnt/my\\040share cifs rw 0 0\n";
    const std::vector<MountEntry> mounts = SystemMountTable(file).Mounts();
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[1].mountPoint, "/mnt/my share");
    EXPECT_EQ(mounts[1].fsType, "cifs");
    // A table file that cannot be read gives an empty list rather than a failure.
    EXPECT_TRUE(SystemMountTable("/nonexistent/mounts").Mounts().empty());
    // The running system always has a root file system.
    const auto system = SystemMountTable().Mounts();
    EXPECT_TRUE(std::any_of(system.begin(), system.end(),
                            [](const MountEntry& m) { return m.mountPoint == "/"; }));
}

TEST(FolderListing, FoldersFirstSortedIgnoringCaseWithoutDotNames) {
    test::TempFolder folder;
    // Mixed case and a dot name among both folders and files; the symlink made below points at
    // beta and must list as a folder of its own.
    for (const char* name : {"beta", "Alpha", ".hidden", "gamma"})
        fs::create_directory(folder / name);
    for (const char* name : {"b.txt", "A.swf", ".secret"})
        test::WriteFile(folder / name, {1});
    fs::create_directory_symlink(folder / "beta", folder / "Link");

    std::vector<std::string> names;
    for (const FolderEntry& e : ListFolder(folder.path(), true))
        names.push_back(e.name + (e.isFolder ? "/" : ""));
    // Folders come before files and sort without regard to case, so Link follows gamma; the dot
    // names are left out.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Alpha/", "beta/", "gamma/", "Link/", "A.swf", "b.txt"}));
    // With false only the four folders, the link among them, are listed.
    EXPECT_EQ(ListFolder(folder.path(), false).size(), 4u);

    // An empty folder, and one holding only a dot folder, both count as having no visible
    // children.
    EXPECT_FALSE(HasVisibleChildren(folder / "gamma", true));
    fs::create_directory(folder / "gamma/.only-hidden");
    EXPECT_FALSE(HasVisibleChildren(folder / "gamma", true));
    test::WriteFile(folder / "gamma/file", {1});
    // Once gamma holds a file the answer depends on the flag: false ignores files, true counts
    // them.
    EXPECT_FALSE(HasVisibleChildren(folder / "gamma", false));
    EXPECT_TRUE(HasVisibleChildren(folder / "gamma", true));
    EXPECT_TRUE(ListFolder(folder / "missing", true).empty());
}

TEST(SwfFolder, ListsOnlySwfFilesWithTheirNumbers) {
    test::TempFolder folder;
    test::SwfFields fields;
    test::WriteFile(folder / "one.swf", test::MakePlainSwf(fields));
    // SWF sizes are in twips, twentieths of a pixel, so an xMax of 6400 shows as a width of 320.
    fields.xMax = 6400;
    fields.rateWhole = 12;
    test::WriteFile(folder / "Movie.SWF", test::MakeZlibSwf(fields));
    test::WriteFile(folder / ".swf", {1, 2, 3});  // unreadable header: zeros
    // SWF content under other names is not listed: only names ending in .swf, in any case, count,
    // and the folder.swf directory is skipped too.
    test::WriteFile(folder / "notes.txt", test::MakePlainSwf(fields));
    test::WriteFile(folder / "swf", test::MakePlainSwf(fields));
    fs::create_directory(folder / "folder.swf");

    std::vector<SwfRow> rows = ReadSwfRows(folder.path() + "/");
    // Sorted by file name so the checks do not rest on directory order; in byte order .swf comes
    // before Movie.SWF, which comes before one.swf.
    std::sort(rows.begin(), rows.end(),
              [](const SwfRow& a, const SwfRow& b) { return a.fileName < b.fileName; });
    ASSERT_EQ(rows.size(), 3u);
    // The name drops the extension, so the file called .swf lists with an empty name.
    EXPECT_EQ(rows[0].name, "");
    EXPECT_EQ(rows[0].info.frames, 0);
    EXPECT_EQ(rows[1].name, "Movie");
    EXPECT_EQ(rows[1].fileName, "Movie.SWF");
    EXPECT_EQ(FormatStageSize(rows[1].info.size), "320 * 400");
    EXPECT_EQ(rows[1].info.fps, 12);
    EXPECT_EQ(rows[2].name, "one");
    EXPECT_EQ(FormatStageSize(rows[2].info.size), "550 * 400");
    EXPECT_TRUE(ReadSwfRows(folder / "missing/").empty());
}

}  // namespace
}  // namespace marlin
