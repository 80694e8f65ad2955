#include "bbsdata/configuration.h"

#include <array>
#include <cstddef>

#include "bbsdata/record_text.h"
#include "dos/fatal_stop.h"

namespace bbsdata {
namespace {

constexpr std::size_t kRecordSize = 256;
constexpr std::size_t kSystemDirectoryOffset = 18;
constexpr std::size_t kGreetingNameOffset = 92;
constexpr std::size_t kLongestText = 255;
constexpr std::string_view kNodeFileName = "SFNODE.DAT";
constexpr std::string_view kSystemFileName = "SFSYSTEM.DAT";

using Record = std::array<std::byte, kRecordSize>;

// Record 0 of a configuration file, or the open's failure. A file shorter
// than one record is a fatal stop (100), as is any other failure past the
// open.
dos::DosResult<Record> ReadFirstRecord(dos::DosDisk& disk,
                                       std::string_view name) {
  dos::DosResult<dos::DosFile> opened = disk.OpenReadWrite(name);
  if (!opened.ok()) return opened.error();
  Record record{};
  dos::CheckIo(opened.value().ReadRecord(0, record));
  dos::CheckIo(opened.value().Close());
  return record;
}

}  // namespace

GreetingResult ReadGreetingName(dos::DosDisk& disk) {
  const std::string start_directory = disk.CurrentDirectory();

  dos::DosResult<Record> node = ReadFirstRecord(disk, kNodeFileName);
  if (!node.ok()) return {GreetingStatus::kNodeFileMissing, {}};
  std::string system_directory =
      RecordText(node.value(), kSystemDirectoryOffset, kLongestText);
  // The stored path ends in a backslash; without it a drive's root reads
  // "D:", which changes the drive only.
  if (!system_directory.empty()) system_directory.pop_back();
  dos::CheckIo(disk.ChangeDirectory(system_directory));

  dos::DosResult<Record> system = ReadFirstRecord(disk, kSystemFileName);
  if (!system.ok()) return {GreetingStatus::kSystemFileMissing, {}};
  GreetingResult result{
      GreetingStatus::kRead,
      RecordText(system.value(), kGreetingNameOffset, kLongestText)};

  dos::CheckIo(disk.ChangeDirectory(start_directory));
  return result;
}

}  // namespace bbsdata
