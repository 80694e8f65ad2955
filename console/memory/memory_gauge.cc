#include "console/memory/memory_gauge.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace console {
namespace {

constexpr std::uint64_t kLargestCount = 4294967295;

// Both /proc files fit well within this; nothing is allocated, since the
// gauge is read when memory may be short.
using ProcText = std::array<char, 8192>;

std::string_view ReadProcFile(const char* path, ProcText& text) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::size_t size = 0;
  ssize_t count;
  while (size < text.size() &&
         (count = read(fd, text.data() + size, text.size() - size)) > 0) {
    size += static_cast<std::size_t>(count);
  }
  close(fd);
  return std::string_view(text.data(), size);
}

// The figure of a "Name:   1234 kB" line, in bytes.
std::optional<std::uint64_t> Kilobytes(std::string_view text,
                                       std::string_view name) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with(name) || line.substr(name.size(), 1) != ":") {
      continue;
    }
    line.remove_prefix(name.size() + 1);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    std::uint64_t kilobytes = 0;
    const auto [rest, error] =
        std::from_chars(line.data(), line.data() + line.size(), kilobytes);
    if (error != std::errc()) return std::nullopt;
    return kilobytes * 1024;
  }
  return std::nullopt;
}

// The room left under a limit; no limit, or a usage not known, limits
// nothing.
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
  ProcText text;
  std::uint64_t free =
      Kilobytes(ReadProcFile("/proc/meminfo", text), "MemAvailable")
          .value_or(kLargestCount);
  const std::string_view status = ReadProcFile("/proc/self/status", text);
  free = std::min(free, RoomUnder(RLIMIT_AS, Kilobytes(status, "VmSize")));
  free = std::min(free, RoomUnder(RLIMIT_DATA, Kilobytes(status, "VmData")));
  return static_cast<std::uint32_t>(std::min(free, kLargestCount));
}

}  // namespace console
