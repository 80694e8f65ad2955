#include "bbsdata/configuration.h"

#include <array>
#include <cstddef>
#include <optional>

#include "bbsdata/record_text.h"

namespace bbsdata {
namespace {

constexpr std::size_t kRecordSize = 256;
constexpr std::size_t kSystemDirectoryOffset = 18;
constexpr std::size_t kGreetingNameOffset = 92;
constexpr std::size_t kLongestText = 255;
constexpr std::string_view kNodeFileName = "SFNODE.DAT";
constexpr std::string_view kSystemFileName = "SFSYSTEM.DAT";

using Record = std::array<std::byte, kRecordSize>;

// Record 0 of a configuration file, or nullopt when the file is not there;
// any other failed open answers its error. A file shorter than one record
// answers 100, any other failure past the open its error.
dos::DosResult<std::optional<Record>> ReadFirstRecord(dos::DosDisk& disk,
                                                      std::string_view name) {
  dos::DosResult<dos::DosFile> opened = disk.OpenReadWrite(name);
  if (!opened.ok()) {
    if (dos::IsNotThere(opened.error())) return std::optional<Record>();
    return opened.error();
  }
  Record record{};
  if (const dos::DosError read = opened.value().ReadRecord(0, record);
      read != dos::DosError::kOk) {
    return read;
  }
  if (const dos::DosError closed = opened.value().Close();
      closed != dos::DosError::kOk) {
    return closed;
  }
  return std::optional<Record>(record);
}

}  // namespace

dos::DosResult<GreetingResult> ReadGreetingName(dos::DosDisk& disk) {
  const std::string start_directory = disk.CurrentDirectory();

  const dos::DosResult<std::optional<Record>> node =
      ReadFirstRecord(disk, kNodeFileName);
  if (!node.ok()) return node.error();
  if (!node.value()) {
    return GreetingResult{GreetingStatus::kNodeFileMissing, {}};
  }
  std::string system_directory =
      RecordText(*node.value(), kSystemDirectoryOffset, kLongestText);
  // The stored path ends in a backslash; without it a drive's root reads
  // "D:", which changes the drive only.
  if (!system_directory.empty()) system_directory.pop_back();
  if (const dos::DosError changed = disk.ChangeDirectory(system_directory);
      changed != dos::DosError::kOk) {
    return changed;
  }

  const dos::DosResult<std::optional<Record>> system =
      ReadFirstRecord(disk, kSystemFileName);
  if (!system.ok()) return system.error();
  if (!system.value()) {
    return GreetingResult{GreetingStatus::kSystemFileMissing, {}};
  }
  GreetingResult result{
      GreetingStatus::kRead,
      RecordText(*system.value(), kGreetingNameOffset, kLongestText)};

  if (const dos::DosError changed = disk.ChangeDirectory(start_directory);
      changed != dos::DosError::kOk) {
    return changed;
  }
  return result;
}

}  // namespace bbsdata
