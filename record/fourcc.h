#pragma once
// Four-character codes held as a number whose lowest byte is the first
// character ("XVID" is 0x44495658).
#include <cstdint>
#include <string>
#include <string_view>

namespace marlin {

constexpr std::uint32_t MakeFourcc(std::string_view code) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = i < code.size() ? code[i] : ' ';
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << (8 * i);
    }
    return value;
}

inline std::string FourccText(std::uint32_t code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        text[static_cast<std::size_t>(i)] = static_cast<char>((code >> (8 * i)) & 0xFF);
    }
    return text;
}

}  // namespace marlin
