// Code page 437 as the screen shows it: the glyph of every byte of a screen
// cell, and its UTF-8 form for the terminal backends. The table itself is
// the DOS layer's, which also needs it for host names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos/cp437.h"

namespace console {

// The glyph a DOS screen shows for the byte: 0x01-0x1F and 0x7F as their
// symbols, 0x00 as a blank.
inline char32_t Cp437Glyph(std::uint8_t character) {
  return dos::Cp437ToUnicode(character);
}

using dos::AppendUtf8;

// Appends the UTF-8 form of the cell character's glyph.
inline void AppendCp437Utf8(std::uint8_t character, std::string& out) {
  AppendUtf8(Cp437Glyph(character), out);
}

// A code page 437 text (a DOS path, a name) as UTF-8, for the host's own
// outputs: standard error, reports, logs.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace console
