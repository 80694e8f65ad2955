/*
 * Copies a text out of a record after clamping its stored length three ways.
 */
#include "bbsdata/record_text.h"

#include <algorithm>
#include <cstdint>

namespace bbsdata {

std::string RecordText(std::span<const std::byte> record, std::size_t offset,
                       std::size_t field_width) {
  if (offset >= record.size()) return {};
  const auto length_byte = static_cast<std::uint8_t>(record[offset]);
  // The check above keeps this from wrapping below zero: offset 255 of 256 bytes leaves room 0,
  // hence an empty text.
  const std::size_t room = record.size() - offset - 1;
  const std::size_t length =
      std::min({static_cast<std::size_t>(length_byte), field_width, room});
  const auto* first = reinterpret_cast<const char*>(record.data() + offset + 1);
  return std::string(first, length);
}

}  // namespace bbsdata
