#pragma once
// Strings of version 6 and later movies are UTF-8; scripts count and index
// them by character.
#include <cstdint>
#include <string>

namespace marlin::swf::avm1 {

std::size_t Utf8Length(const std::string& s);
// Whether the bytes are well-formed UTF-8 (a lead byte, then as many
// continuation bytes as it says).
bool IsValidUtf8(const std::string& s);
// Characters [start, start + count) (count < 0: to the end).
std::string Utf8Substring(const std::string& s, int start, int count);
std::uint32_t Utf8CodeAt(const std::string& s, std::size_t index);
std::string Utf8Encode(std::uint32_t code);
// Movies before version 6 store strings as single bytes (Latin-1); the
// interpreter keeps every string as UTF-8, so those bytes are widened once
// when they are read from the movie.
std::string Latin1ToUtf8(const std::string& bytes);
// Back to one byte a character (the low byte of each code).
std::string Utf8ToLatin1(const std::string& text);
// chr() and mbchr(): the character with a code, "" for code 0. Before
// version 6 chr keeps the low byte and mbchr makes up to two single-byte
// characters of a 16-bit code; later versions take the 16-bit code.
std::string CharFromCode(std::int32_t code, bool multiByte, int swfVersion);

}  // namespace marlin::swf::avm1
