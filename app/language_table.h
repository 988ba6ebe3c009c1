#pragma once
// The entries of the Language submenu: "Auto" first, then one per installed
// language pack, addressed by the menu's command ids 9900, 9901, ... The
// table has room for 64 entries; nothing is kept beyond that.
#include <array>
#include <string>
#include <vector>

#include "i18n/language_packs.h"
#include "i18n/language_state.h"

namespace marlin {

struct LanguageEntry {
    std::string packFile;   // lower-case pack file name; for Auto the lookup's value
    std::string shownName;  // the menu text
};

class LanguageTable {
  public:
    static constexpr int kFirstCommandId = 9900;  // "Auto"
    static constexpr int kCapacity = 64;
    static constexpr int kLastMenuCommandId = 10020;  // end of the menu's command range

    // Auto (with the pack the lookup gave for the system language, possibly
    // empty) followed by the packs in the order given; packs that do not fit
    // are left out.
    void Build(const std::string& autoPackFile, const std::vector<LanguagePack>& packs);

    // Used entries, Auto included (at least 1 once built).
    int Count() const { return count_; }
    // The entry of a command id; null outside the used entries.
    const LanguageEntry* EntryOf(int commandId) const;

    // What choosing a command id means for the text lookup: Auto follows the
    // system language; an id without an entry leaves no pack (built-in texts).
    LanguageChoice ChoiceFor(int commandId) const;

    // The id whose menu item carries the check mark for a stored choice at
    // start-up, or 0 when none does.
    int CheckedIdFor(const LanguageChoice& choice) const;

  private:
    std::array<LanguageEntry, kCapacity> entries_{};
    int count_ = 0;
};

}  // namespace marlin
