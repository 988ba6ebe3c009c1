#pragma once
// A read-only INI file with the rules that language packs rely on: section
// and key names match without regard to case, values lose surrounding blanks
// (and one pair of matching quotes, which lets a value keep leading or
// trailing blanks), the first match wins, and a value holds at most
// kIniValueMaxChars characters. A missing file, section or key reads as an
// empty value. Files are UTF-8; a UTF-16 file with a byte-order mark is read
// as well, and bytes that are not UTF-8 are taken as Latin-1 so that an old
// pack still shows something readable.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlin {

constexpr std::size_t kIniValueMaxChars = 1023;

class IniFile {
  public:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    // Parses text that is already UTF-8.
    static IniFile Parse(std::string_view utf8Text);
    // Reads and parses a file; an unreadable file gives an empty IniFile.
    static IniFile Load(const std::filesystem::path& file);

    // The value of key in section, empty when either is missing.
    std::string Value(std::string_view section, std::string_view key) const;
    // Every section in file order (a name that repeats appears once per
    // occurrence; Value looks at the first occurrence that holds the key).
    const std::vector<Section>& Sections() const { return sections_; }

  private:
    std::vector<Section> sections_;
};

// One value straight from a file: reads and parses it on every call.
std::string ReadIniValue(const std::filesystem::path& file, std::string_view section,
                         std::string_view key);

// The file's bytes as UTF-8: a UTF-8 byte-order mark is dropped, UTF-16 (LE
// or BE, with its mark) is converted, invalid UTF-8 bytes count as Latin-1.
std::string DecodeTextFile(std::string_view bytes);

// ASCII comparison without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace marlin
