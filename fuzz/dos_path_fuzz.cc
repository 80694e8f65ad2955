// Any DOS path: ParseDosPath never climbs above its drive's root (no "." or
// ".." and no empty component survives), ends no component with a blank,
// and formats back to a path that parses to itself.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "dos/dos_path.h"
#include "dos/drive_table.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

const dos::DriveTable& Drives() {
  static const dos::DriveTable drives = [] {
    std::array<std::optional<std::string>, 26> roots;
    roots['C' - 'A'] = "/srv/c";
    roots['D' - 'A'] = "/srv/d";
    return dos::DriveTable(roots, "/srv/c/BBS/NODE1");
  }();
  return drives;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  dos::DosResult<dos::DosPath> parsed = dos::ParseDosPath(path, Drives());
  if (!parsed.ok()) return 0;
  for (const std::string& component : parsed.value().components) {
    Require(!component.empty() && component != "." && component != "..");
    Require(component.back() != ' ');
    Require(component.find('\\') == std::string::npos &&
            component.find('/') == std::string::npos);
  }
  const std::string formatted = dos::FormatDosPath(parsed.value());
  dos::DosResult<dos::DosPath> again = dos::ParseDosPath(formatted, Drives());
  Require(again.ok());
  Require(again.value().drive == parsed.value().drive);
  Require(again.value().components == parsed.value().components);
  return 0;
}
