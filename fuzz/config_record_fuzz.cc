// The texts of the configuration records (SystemDirectory of SFNODE.DAT at
// 18, GreetingName of SFSYSTEM.DAT at 92) and of any length-prefixed field:
// RecordText gives the bytes its length byte counts, cut to the field's
// width and to the end of the record, whatever the length byte claims.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "bbsdata/record_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckField(std::span<const std::byte> record, std::size_t offset,
                std::size_t width) {
  const std::string text = bbsdata::RecordText(record, offset, width);
  const std::size_t room =
      offset < record.size() ? record.size() - offset - 1 : 0;
  const std::size_t claimed =
      offset < record.size() ? static_cast<std::size_t>(record[offset]) : 0;
  const std::size_t expected = std::min({claimed, width, room});
  Require(text.size() == expected);
  Require(std::memcmp(text.data(), record.data() + offset + 1, expected) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::array<std::byte, 256> record{};
  std::memcpy(record.data(), data, std::min(size, record.size()));
  CheckField(record, 18, 255);
  CheckField(record, 92, 255);
  // A field anywhere in the record, of any width, chosen by the input's tail.
  if (size > record.size() + 1) {
    CheckField(record, data[record.size()], data[record.size() + 1]);
  }
  return 0;
}
