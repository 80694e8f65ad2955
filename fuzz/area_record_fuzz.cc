// Area records of any content: DecodeAreaRecord takes each text from its
// length byte, cut to its field and never past the record, and
// NormaliseAreaPath always ends the path with one backslash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "bbsdata/area_record.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The text a length byte at offset counts, cut to width.
std::string_view Field(const std::array<std::byte, 256>& raw,
                       std::size_t offset, std::size_t width) {
  const std::size_t length =
      std::min(static_cast<std::size_t>(raw[offset]), width);
  return std::string_view(
      reinterpret_cast<const char*>(raw.data()) + offset + 1, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::array<std::byte, 256> raw{};
  std::memcpy(raw.data(), data, std::min(size, raw.size()));
  const bbsdata::AreaRecord record = bbsdata::DecodeAreaRecord(raw);
  Require(record.AreaName == Field(raw, 2, 40));
  Require(record.AreaDirectory == Field(raw, 43, 60));
  Require(record.Inactive == static_cast<std::uint8_t>(raw[167]));

  const std::string path = bbsdata::NormaliseAreaPath(record.AreaDirectory);
  Require(!path.empty() && path.back() == '\\');
  const bool had_backslash =
      !record.AreaDirectory.empty() && record.AreaDirectory.back() == '\\';
  Require(path ==
          (had_backslash ? record.AreaDirectory : record.AreaDirectory + "\\"));
  return 0;
}
