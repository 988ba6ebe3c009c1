/*
 * Reads mount entries from a mounts file through getmntent_r and marks each one's device as
 * removable from sysfs. ClassifyMount assigns each entry a DriveType, and Collect keeps one type
 * per mount point in a sorted map before filtering. ComputerDrives filters with the hide mask
 * through DriveMaskBit, and NetworkDrives keeps only network mounts.
 */
#include "browse/mount_table.h"

#include <mntent.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

namespace marlin {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsUnder(std::string_view path, std::string_view folder) {
    // The character after the prefix must be '/', so "/running" is not under "/run", while "/run"
    // itself is.
    return path == folder ||
           (StartsWith(path, folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

template <std::size_t N>
bool OneOf(std::string_view value, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

constexpr std::array<std::string_view, 25> kSystemTypes = {
    "proc",     "sysfs",       "devtmpfs",        "devpts",     "cgroup", "cgroup2",   "securityfs",
    "pstore",   "debugfs",     "tracefs",         "bpf",        "mqueue", "hugetlbfs", "configfs",
    "fusectl",  "binfmt_misc", "autofs",          "rpc_pipefs", "nsfs",   "efivarfs",  "selinuxfs",
    "squashfs", "fuse.portal", "fuse.gvfsd-fuse", "nfsd"};

constexpr std::array<std::string_view, 16> kNetworkTypes = {
    "nfs",         "nfs4",      "cifs",  "smb3",          "smbfs", "ncpfs",
    "afs",         "9p",        "ceph",  "glusterfs",     "davfs", "fuse.sshfs",
    "fuse.rclone", "fuse.s3fs", "sshfs", "fuse.curlftpfs"};

// Does sysfs say that the block device behind this node is removable?
bool DeviceIsRemovable(const std::string& device) {
    // Only device nodes have a sysfs block entry; "tmpfs" or "server:/export" stop here.
    if (!StartsWith(device, "/dev/"))
        return false;
    std::error_code ec;
    // canonical resolves links such as /dev/disk/by-uuid/… to the real node, whose file name is
    // the block entry's name.
    const std::filesystem::path node = std::filesystem::canonical(device, ec);
    if (ec)
        return false;
    std::filesystem::path block =
        std::filesystem::canonical("/sys/class/block" / node.filename(), ec);
    if (ec)
        return false;
    // A partition entry (sda1) carries a partition file, and removability is read from its parent
    // disk (sda).
    if (std::filesystem::exists(block / "partition", ec))
        block = block.parent_path();
    std::ifstream flag(block / "removable");
    char value = '0';
    // If the file is missing or empty the read fails and value stays '0', so the device counts as
    // not removable.
    flag >> value;
    return value == '1';
}

}  // namespace

SystemMountTable::SystemMountTable(std::string file) : file_(std::move(file)) {}

std::vector<MountEntry> SystemMountTable::Mounts() const {
    std::vector<MountEntry> entries;
    FILE* stream = ::setmntent(file_.c_str(), "r");
    if (stream == nullptr)
        return entries;
    mntent entry{};
    std::array<char, 4096> buffer{};
    while (::getmntent_r(stream, &entry, buffer.data(), static_cast<int>(buffer.size())) !=
           nullptr) {
        // The mntent strings point into buffer and are copied into std::string before the next
        // call overwrites them.
        MountEntry mount{entry.mnt_fsname, entry.mnt_dir, entry.mnt_type, false};
        mount.removableDevice = DeviceIsRemovable(mount.device);
        entries.push_back(std::move(mount));
    }
    ::endmntent(stream);
    return entries;
}

std::shared_ptr<const MountTable> DefaultMountTable() {
    return std::make_shared<SystemMountTable>();
}

DriveType ClassifyMount(const MountEntry& entry) {
    const std::string_view type = entry.fsType;
    const std::string_view point = entry.mountPoint;
    // The order of the tests matters: system types and folders come first, so a tmpfs on
    // /run/user/1000 is System, while a tmpfs on /tmp reaches the RAM-disk test.
    if (OneOf(type, kSystemTypes))
        return DriveType::System;
    for (std::string_view folder : {"/proc", "/sys", "/dev", "/boot/efi"})
        if (IsUnder(point, folder))
            return DriveType::System;
    // /run is system space except /run/media, where desktops mount removable media.
    if (IsUnder(point, "/run") && !IsUnder(point, "/run/media"))
        return DriveType::System;
    if (OneOf(type, kNetworkTypes))
        return DriveType::Network;
    if (type == "iso9660" || type == "udf")
        return DriveType::CdRom;
    if (type == "tmpfs" || type == "ramfs")
        return DriveType::RamDisk;
    // The removable test comes before the fixed one, so a USB stick at /dev/sdb1 is Removable even
    // though its device starts with /dev/.
    if (entry.removableDevice || IsUnder(point, "/media") || IsUnder(point, "/run/media"))
        return DriveType::Removable;
    // Mounts that match none of these, such as a fuse file system without a /dev device, end up as
    // Other.
    if (StartsWith(entry.device, "/dev/") || type == "overlay" || type == "zfs" ||
        type == "btrfs" || type == "fuseblk")
        return DriveType::Fixed;
    return DriveType::Other;
}

unsigned DriveMaskBit(DriveType type) {
    switch (type) {
        case DriveType::Removable:
            return 0x01;
        case DriveType::Fixed:
            return 0x02;
        case DriveType::Network:
            return 0x04;
        case DriveType::CdRom:
            return 0x10;
        case DriveType::RamDisk:
            return 0x20;
        case DriveType::Other:
        case DriveType::System:
            return 0;
    }
    return 0;
}

namespace {

std::vector<Drive> Collect(const MountTable& table, bool (*keep)(DriveType, unsigned),
                           unsigned mask) {
    // A later system mount on a point removes the earlier drive there instead of adding one, since
    // it covers it.
    std::map<std::string, DriveType> byPoint;  // sorted, last mount on a point wins
    for (const MountEntry& entry : table.Mounts()) {
        const DriveType type = ClassifyMount(entry);
        if (type == DriveType::System) {
            byPoint.erase(entry.mountPoint);
            continue;
        }
        byPoint[entry.mountPoint] = type;
    }
    std::vector<Drive> drives;
    for (const auto& [point, type] : byPoint)
        if (keep(type, mask))
            drives.push_back({point, type});
    return drives;
}

}  // namespace

// A type is kept when its mask bit is clear; Other and System have bit 0, so the mask cannot hide
// Other, and System never reaches here.
std::vector<Drive> ComputerDrives(const MountTable& table, unsigned hideMask) {
    return Collect(
        table, [](DriveType type, unsigned mask) { return (DriveMaskBit(type) & mask) == 0; },
        hideMask);
}

std::vector<Drive> NetworkDrives(const MountTable& table) {
    // The mask is unused here: network mounts are listed whatever the tree hides.
    return Collect(
        table, [](DriveType type, unsigned) { return type == DriveType::Network; }, 0);
}

}  // namespace marlin
