#include "i18n/lang_string.h"

#include "res/string_table.h"

namespace marlin {

std::string LoadLangString(int id) {
    return std::string(BuiltinString(id));
}

}  // namespace marlin
