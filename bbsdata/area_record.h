// SFFAREA.DAT: one 256-byte AreaRecord per file area, and the path rule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "dos/dos_disk.h"

namespace bbsdata {

inline constexpr std::size_t kAreaRecordSize = 256;

struct AreaRecord {
  std::string AreaName;       // at most 40 characters
  std::string AreaDirectory;  // at most 60 characters
  std::uint8_t Inactive = 0;  // 0: active
};

// Decodes one record; a length byte beyond its field is cut to the field.
AreaRecord DecodeAreaRecord(std::span<const std::byte, kAreaRecordSize> raw);

// The AreaPath: the directory with a trailing backslash, always (a
// 60-character directory without one gives 61 characters).
std::string NormaliseAreaPath(std::string_view area_directory);

enum class AreaFileStatus { kRead, kNotOpened };

// Opens "sffarea.dat" in the current directory as a file of records and hands
// each active record to visit, in file order. Returns kNotOpened when the
// file or its path is not there (the caller writes its message), and the
// error of any other failed open or of a failure while positioning, reading
// or closing (the caller's fatal I/O stop); visit may already have seen
// records then.
dos::DosResult<AreaFileStatus> ReadAreaRecords(
    dos::DosDisk& disk, const std::function<void(const AreaRecord&)>& visit);

}  // namespace bbsdata
