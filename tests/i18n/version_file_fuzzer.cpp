// Whatever a server sends as version file is read without harm.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "i18n/update_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    marlin::ParseVersionFile(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
