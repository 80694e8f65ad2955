/*
 * Converts byte by byte; a byte from 0x80 up becomes several UTF-8 bytes.
 */
#include "console/cp437.h"

namespace console {

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string text;
  for (const char c : cp437) {
    AppendCp437Utf8(static_cast<std::uint8_t>(c), text);
  }
  return text;
}

}  // namespace console
