#pragma once
// A mount table that lists exactly the entries a test gives it.
#include <utility>
#include <vector>

#include "browse/mount_table.h"

namespace marlin::test {

class FixedMountTable : public MountTable {
  public:
    explicit FixedMountTable(std::vector<MountEntry> entries) : entries_(std::move(entries)) {}
    std::vector<MountEntry> Mounts() const override { return entries_; }

  private:
    std::vector<MountEntry> entries_;
};

}  // namespace marlin::test
