#pragma once
// Strings of version 6 and later movies are UTF-8; scripts count and index
// them by character.
#include <cstdint>
#include <string>

namespace marlin::swf::avm1 {

std::size_t Utf8Length(const std::string& s);
// Characters [start, start + count) (count < 0: to the end).
std::string Utf8Substring(const std::string& s, int start, int count);
std::uint32_t Utf8CodeAt(const std::string& s, std::size_t index);
std::string Utf8Encode(std::uint32_t code);

}  // namespace marlin::swf::avm1
