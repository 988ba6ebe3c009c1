/*
 * Holds the Language submenu's entries in a fixed array and maps a command id to an index by
 * subtracting 9900. It turns an id into the pack choice for the text lookup, and a stored choice
 * back into the id whose item gets the check mark.
 */
#include "app/language_table.h"

#include <algorithm>
#include <cctype>

namespace marlin {
namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    // Sizes are compared first, so std::equal never reads past b. Chars are passed to tolower as
    // unsigned char, because negative values are not allowed there.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

void LanguageTable::Build(const std::string& autoPackFile, const std::vector<LanguagePack>& packs) {
    entries_ = {};
    entries_[0] = {autoPackFile, "Auto"};
    count_ = 1;
    for (const LanguagePack& pack : packs) {
        // Auto takes one slot, so at most 63 packs fit: with 70 named packs, the first 63 are kept
        // and count_ ends at 64.
        if (count_ >= kCapacity) {
            break;
        }
        if (pack.languageName.empty()) {
            continue;
        }
        entries_[static_cast<std::size_t>(count_)] = {pack.fileName, pack.languageName};
        ++count_;
    }
}

const LanguageEntry* LanguageTable::EntryOf(int commandId) const {
    const int index = commandId - kFirstCommandId;
    if (index < 0 || index >= count_) {
        return nullptr;
    }
    return &entries_[static_cast<std::size_t>(index)];
}

LanguageChoice LanguageTable::ChoiceFor(int commandId) const {
    LanguageChoice choice;
    // Only 9900 sets autoLanguage. An id past the used entries, such as 9950 with three packs,
    // gives neither Auto nor a file.
    choice.autoLanguage = commandId == kFirstCommandId;
    if (const LanguageEntry* entry = EntryOf(commandId)) {
        choice.languageFile = entry->packFile;
    }
    return choice;
}

int LanguageTable::CheckedIdFor(const LanguageChoice& choice) const {
    if (choice.autoLanguage) {
        // Auto is checked only when the lookup found a pack for the system language.
        return count_ > 0 && !entries_[0].packFile.empty() ? kFirstCommandId : 0;
    }
    for (int i = 1; i < count_; ++i) {
        if (EqualIgnoringCase(entries_[static_cast<std::size_t>(i)].packFile,
                              choice.languageFile)) {
            return kFirstCommandId + i;
        }
    }
    return 0;
}

}  // namespace marlin
