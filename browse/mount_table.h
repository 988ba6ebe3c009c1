#pragma once
// The mounted file systems, which the folder tree shows as the computer's
// drives. Reading the system's table sits behind MountTable so that the tree
// can be shown a fixed set of mounts.
#include <memory>
#include <string>
#include <vector>

namespace marlin {

struct MountEntry {
    std::string device;            // "/dev/sda1", "server:/export", "tmpfs"
    std::string mountPoint;        // "/", "/media/usb"
    std::string fsType;            // "ext4", "nfs4", "iso9660"
    bool removableDevice = false;  // the block device says it is removable
};

class MountTable {
  public:
    virtual ~MountTable() = default;
    virtual std::vector<MountEntry> Mounts() const = 0;
};

// The running system's table (/proc/self/mounts by default; another file of
// the same format can be named).
class SystemMountTable : public MountTable {
  public:
    explicit SystemMountTable(std::string file = "/proc/self/mounts");
    std::vector<MountEntry> Mounts() const override;

  private:
    std::string file_;
};

std::shared_ptr<const MountTable> DefaultMountTable();

// How a drive is classed for the drive-hide mask. System mounts (proc,
// sysfs, cgroups, snap images, anything under /proc, /sys, /dev, /run) are
// not drives and are never listed.
enum class DriveType { Removable, Fixed, Network, CdRom, RamDisk, Other, System };

DriveType ClassifyMount(const MountEntry& entry);

// The drive-hide mask bit of a type: 0x01 removable, 0x02 fixed, 0x04
// network, 0x10 CD-ROM, 0x20 RAM disk; 0 for types that are always shown.
unsigned DriveMaskBit(DriveType type);

struct Drive {
    std::string path;  // the mount point
    DriveType type;
};

// The drives under the computer item: every mount except system ones and
// those whose type the mask hides, one per mount point (the last mount on a
// point wins, as it hides the earlier ones), sorted by path.
std::vector<Drive> ComputerDrives(const MountTable& table, unsigned hideMask);

// The network file systems, sorted by path.
std::vector<Drive> NetworkDrives(const MountTable& table);

}  // namespace marlin
