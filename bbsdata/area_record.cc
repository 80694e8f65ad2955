/*
 * Turns the fixed-size records of the area file into AreaRecord values and hands the active ones
 * to a callback. ReadAreaRecords reuses one buffer for each record, decodes it with
 * DecodeAreaRecord and closes the file after the last, so memory use does not grow with the number
 * of areas. NormaliseAreaPath stands apart: the record keeps its directory as stored, and a caller
 * that builds file paths normalises it first.
 */
#include "bbsdata/area_record.h"

#include <array>

#include "bbsdata/record_text.h"

namespace bbsdata {
namespace {

constexpr std::size_t kAreaNameOffset = 2;
constexpr std::size_t kAreaNameWidth = 40;
// The name field fills its length byte and 40 characters, 2 + 1 + 40 = 43, so the directory's
// length byte follows directly.
constexpr std::size_t kAreaDirectoryOffset = 43;
constexpr std::size_t kAreaDirectoryWidth = 60;
constexpr std::size_t kInactiveOffset = 167;
constexpr std::string_view kAreaFileName = "sffarea.dat";

}  // namespace

AreaRecord DecodeAreaRecord(std::span<const std::byte, kAreaRecordSize> raw) {
  AreaRecord record;
  record.AreaName = RecordText(raw, kAreaNameOffset, kAreaNameWidth);
  record.AreaDirectory =
      RecordText(raw, kAreaDirectoryOffset, kAreaDirectoryWidth);
  record.Inactive = static_cast<std::uint8_t>(raw[kInactiveOffset]);
  return record;
}

std::string NormaliseAreaPath(std::string_view area_directory) {
  std::string area_path(area_directory);
  // The empty test must come first, since back() needs a character; an empty directory becomes a
  // lone backslash.
  if (area_path.empty() || area_path.back() != '\\') area_path.push_back('\\');
  return area_path;
}

dos::DosResult<AreaFileStatus> ReadAreaRecords(
    dos::DosDisk& disk, const std::function<void(const AreaRecord&)>& visit) {
  dos::DosResult<dos::DosFile> opened = disk.OpenReadWrite(kAreaFileName);
  if (!opened.ok()) {
    if (dos::IsNotThere(opened.error())) return AreaFileStatus::kNotOpened;
    return opened.error();
  }
  dos::DosFile& file = opened.value();

  const dos::DosResult<std::uint64_t> size = file.Size();
  if (!size.ok()) return size.error();
  // Integer division leaves out an incomplete last record: 600 bytes give 2 records, and the last
  // 88 bytes are not read.
  const std::uint64_t count = size.value() / kAreaRecordSize;
  std::array<std::byte, kAreaRecordSize> raw{};
  for (std::uint64_t n = 0; n < count; ++n) {
    if (const dos::DosError read = file.ReadRecord(n, raw);
        read != dos::DosError::kOk) {
      return read;
    }
    const AreaRecord record = DecodeAreaRecord(raw);
    // visit is not told the record's number, so a callback that counts its calls gets the place
    // among active areas, not the place in the file.
    if (record.Inactive != 0) continue;
    visit(record);
  }
  if (const dos::DosError closed = file.Close(); closed != dos::DosError::kOk) {
    return closed;
  }
  return AreaFileStatus::kRead;
}

}  // namespace bbsdata
