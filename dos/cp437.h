// Code page 437, the DOS character set, as Unicode: how the screen shows a
// byte, and how the emulators store a DOS name on the host (UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// The character of a code page 437 byte: 0x01-0x1F and 0x7F as the symbols
// DOS shows for them, 0x00 as a blank.
char32_t Cp437ToUnicode(std::uint8_t character);

// Appends the UTF-8 encoding of a code point.
void AppendUtf8(char32_t code_point, std::string& out);

// A DOS name as DOSBox-X and DOSBox Staging keep it on the host: bytes
// 0x80-0xFF in UTF-8, every other byte as it is.
std::string Cp437NameToUtf8(std::string_view name);

}  // namespace dos
