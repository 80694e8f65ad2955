#include "console/memory_gauge.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace console {
namespace {

constexpr std::uint64_t kLargestCount = 4294967295;

// A "Name:  1234 kB" line of a /proc file, in bytes.
std::optional<std::uint64_t> ProcKilobytes(const char* path,
                                           std::string_view name) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (line.starts_with(name) && line.size() > name.size() &&
        line[name.size()] == ':') {
      return std::stoull(line.substr(name.size() + 1)) * 1024;
    }
  }
  return std::nullopt;
}

// The room left under a limit; no limit, or one not known, limits nothing.
std::uint64_t RoomUnder(int resource, std::optional<std::uint64_t> used) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      !used) {
    return UINT64_MAX;
  }
  return limit.rlim_cur > *used ? limit.rlim_cur - *used : 0;
}

}  // namespace

std::uint32_t FreeMemory() {
  std::uint64_t free =
      ProcKilobytes("/proc/meminfo", "MemAvailable").value_or(kLargestCount);
  free = std::min(
      free, RoomUnder(RLIMIT_AS, ProcKilobytes("/proc/self/status", "VmSize")));
  free = std::min(
      free,
      RoomUnder(RLIMIT_DATA, ProcKilobytes("/proc/self/status", "VmData")));
  return static_cast<std::uint32_t>(std::min(free, kLargestCount));
}

}  // namespace console
