/*
 * Maps a POSIX locale name to a Windows language id. The name is cut at its codeset or modifier,
 * split into language, script and region parts, and looked up in a fixed table that pairs each
 * language with its regions. An exact region match wins; failing that, the language's default
 * entry; failing both, 0.
 */
#include "i18n/windows_language_id.h"

#include <string>

namespace marlin {
namespace {

// One table row: a language, an optional region and the id for that pair.
struct LocaleId {
    std::string_view language;  // ISO 639 code, lower case
    std::string_view region;    // ISO 3166 code, upper case; empty = the language's default
    std::uint16_t id;
};

// Per language, the default (empty region) comes first.
constexpr LocaleId kLocaleIds[] = {
    {"en", "", 0x0409},   {"en", "US", 0x0409}, {"en", "GB", 0x0809}, {"en", "AU", 0x0C09},
    {"en", "CA", 0x1009}, {"en", "NZ", 0x1409}, {"en", "IE", 0x1809}, {"en", "ZA", 0x1C09},
    {"en", "JM", 0x2009}, {"en", "BZ", 0x2809}, {"en", "TT", 0x2C09}, {"en", "ZW", 0x3009},
    {"en", "PH", 0x3409}, {"en", "IN", 0x4009}, {"en", "MY", 0x4409}, {"en", "SG", 0x4809},
    {"de", "", 0x0407},   {"de", "DE", 0x0407}, {"de", "CH", 0x0807}, {"de", "AT", 0x0C07},
    {"de", "LU", 0x1007}, {"de", "LI", 0x1407}, {"fr", "", 0x040C},   {"fr", "FR", 0x040C},
    {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C}, {"fr", "CH", 0x100C}, {"fr", "LU", 0x140C},
    {"fr", "MC", 0x180C}, {"es", "", 0x0C0A},   {"es", "ES", 0x0C0A}, {"es", "MX", 0x080A},
    {"es", "GT", 0x100A}, {"es", "CR", 0x140A}, {"es", "PA", 0x180A}, {"es", "DO", 0x1C0A},
    {"es", "VE", 0x200A}, {"es", "CO", 0x240A}, {"es", "PE", 0x280A}, {"es", "AR", 0x2C0A},
    {"es", "EC", 0x300A}, {"es", "CL", 0x340A}, {"es", "UY", 0x380A}, {"es", "PY", 0x3C0A},
    {"es", "BO", 0x400A}, {"es", "SV", 0x440A}, {"es", "HN", 0x480A}, {"es", "NI", 0x4C0A},
    {"es", "PR", 0x500A}, {"es", "US", 0x540A}, {"it", "", 0x0410},   {"it", "IT", 0x0410},
    {"it", "CH", 0x0810}, {"pt", "", 0x0816},   {"pt", "PT", 0x0816}, {"pt", "BR", 0x0416},
    {"nl", "", 0x0413},   {"nl", "NL", 0x0413}, {"nl", "BE", 0x0813}, {"zh", "", 0x0804},
    {"zh", "CN", 0x0804}, {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04}, {"zh", "SG", 0x1004},
    {"zh", "MO", 0x1404}, {"sv", "", 0x041D},   {"sv", "SE", 0x041D}, {"sv", "FI", 0x081D},
    {"nb", "", 0x0414},   {"no", "", 0x0414},   {"nn", "", 0x0814},   {"ar", "", 0x0401},
    {"ar", "SA", 0x0401}, {"ar", "IQ", 0x0801}, {"ar", "EG", 0x0C01}, {"ar", "MA", 0x1801},
    {"ja", "", 0x0411},   {"ko", "", 0x0412},   {"ru", "", 0x0419},   {"pl", "", 0x0415},
    {"cs", "", 0x0405},   {"da", "", 0x0406},   {"fi", "", 0x040B},   {"el", "", 0x0408},
    {"tr", "", 0x041F},   {"hu", "", 0x040E},   {"he", "", 0x040D},   {"uk", "", 0x0422},
    {"ro", "", 0x0418},   {"sk", "", 0x041B},   {"sl", "", 0x0424},   {"hr", "", 0x041A},
    {"bg", "", 0x0402},   {"th", "", 0x041E},   {"vi", "", 0x042A},   {"id", "", 0x0421},
    {"ca", "", 0x0403},   {"hi", "", 0x0439},   {"lt", "", 0x0427},   {"lv", "", 0x0426},
    {"et", "", 0x0425},   {"sr", "", 0x0C1A},   {"ms", "", 0x043E},   {"fa", "", 0x0429},
    {"is", "", 0x040F},   {"ga", "", 0x083C},   {"eu", "", 0x042D},   {"gl", "", 0x0456},
};

// Only ASCII letters change, so the result does not depend on the current C locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

}  // namespace

std::uint16_t WindowsLanguageIdFromLocale(std::string_view name) {
    // "de_DE.UTF-8@euro" becomes "de_DE"; a name without "." or "@" stays whole.
    name = name.substr(0, name.find_first_of(".@"));
    // Both plain locales map to the same id as English without a region.
    if (name == "C" || name == "POSIX") {
        return 0x0409;
    }
    std::size_t cut = name.find_first_of("_-");
    std::string language = Lower(name.substr(0, cut));
    std::string region;
    std::string script;
    // Each later part separated by "_" or "-" is looked at in turn; a later part of the same
    // length overwrites an earlier one.
    while (cut != std::string_view::npos) {
        name.remove_prefix(cut + 1);
        cut = name.find_first_of("_-");
        std::string_view part = name.substr(0, cut);
        // Four letters are read as a script and two as a region; other lengths, such as
        // three-digit regions, are ignored.
        if (part.size() == 4) {
            script = Lower(part);
        } else if (part.size() == 2) {
            region = Upper(part);
        }
    }
    // Chinese written in traditional characters without a region is Taiwan's.
    if (language == "zh" && region.empty() && script == "hant") {
        // "zh-Hant" thus finds the TW row, while "zh_Hant_HK" keeps region HK.
        region = "TW";
    }
    std::uint16_t fallback = 0;
    for (const LocaleId& entry : kLocaleIds) {
        if (entry.language != language) {
            continue;
        }
        // Defaults come first in the table, so the fallback is set before any region row of that
        // language is seen.
        if (entry.region.empty() && fallback == 0) {
            fallback = entry.id;
        }
        // Example: "de_AT" returns the de-AT row; "de_XX" matches no row and ends with the de
        // default.
        if (!region.empty() && entry.region == region) {
            return entry.id;
        }
    }
    // An unknown language, or an empty name, leaves the fallback at 0.
    return fallback;
}

}  // namespace marlin
