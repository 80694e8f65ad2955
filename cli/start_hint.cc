/*
 * Builds a one-line hint from the failed lookup that the disk noted last. The stop's cause only
 * decides whether there is a hint; the path and the error words come from the lookup.
 */
#include "cli/start_hint.h"

#include <cstdint>

#include "console/cp437.h"
#include "dos/drive_origin.h"

namespace cli {
namespace {

bool IsNotFound(dos::DosError error) {
  return error == dos::DosError::kFileNotFound ||
         error == dos::DosError::kPathNotFound ||
         error == dos::DosError::kInvalidDrive;
}

std::string ErrorWords(dos::DosError error) {
  switch (error) {
    case dos::DosError::kFileNotFound:
      return "file not found";
    case dos::DosError::kPathNotFound:
      return "path not found";
    default:
      return "invalid drive";
  }
}

}  // namespace

std::string StartHint(std::string_view program_name, const dos::DosDisk& disk,
                      dos::DosError cause) {
  const std::optional<dos::PathLookup>& lookup = disk.LastFailedLookup();
  // A matching cause is not enough: without a noted lookup there is no path to name, and the hint
  // stays empty.
  if (!IsNotFound(cause) || !lookup) return {};
  // A path such as "C:\FILES" names its drive; one without a colon in second place is put down to
  // the current drive. The size test keeps both indexes in range.
  const char drive = lookup->dos_path.size() >= 2 && lookup->dos_path[1] == ':'
                         ? lookup->dos_path[0]
                         : disk.drives().CurrentDrive();
  const std::string origin =
      dos::DescribeDriveOrigin(drive, disk.drives().Origin(drive));
  std::string hint =
      std::string(program_name) + ": " + console::Cp437ToUtf8(lookup->dos_path);
  if (!lookup->host_path.empty()) {
    hint += " (host path " + lookup->host_path + ")";
  }
  hint += ": " + ErrorWords(lookup->error) + "; ";
  // A drive without a root has nothing to map to, so only its origin is told.
  if (const std::optional<std::string>& root = disk.drives().Root(drive)) {
    hint += std::string{drive, ':'} + " maps to " + *root + " by " + origin;
  } else {
    hint += std::string{drive, ':'} + " is " + origin;
  }
  return hint + "\n";
}

}  // namespace cli
