#include "dos/scratch_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "dos/host_call.h"
#include "dos/host_names.h"

namespace dos {
namespace {

constexpr std::string_view kRandomTail = "XXXXXX";
// A process number has at most this many digits (Linux: 2^22).
constexpr std::size_t kMostPidDigits = 10;
// The older form stood only beside DOS names: at most 8 + 1 + 3 characters.
constexpr std::size_t kLongestDosName = 12;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAsciiAlnum(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsProgramNameChar(char c) { return IsAsciiAlnum(c) || c == '_'; }

// The program's own name as it was started, reduced to the characters that
// a scratch name can be read back by.
std::string ProgramName() {
  std::string name;
  for (const char* c = program_invocation_short_name; *c != '\0'; ++c) {
    if (IsProgramNameChar(*c)) name += *c;
  }
  return name.empty() ? "dos" : name;
}

// "name.ext", "NAME", "N.E": the names a DOS directory holds.
bool LooksLikeDosName(std::string_view name) {
  if (name.empty() || name.size() > kLongestDosName) return false;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return name.size() <= 8;
  const std::string_view extension = name.substr(dot + 1);
  return dot >= 1 && dot <= 8 && !extension.empty() && extension.size() <= 3 &&
         extension.find('.') == std::string_view::npos;
}

// Splits off ".XXXXXX", the random tail that mkostemp fills in.
bool TakeRandomTail(std::string_view& name) {
  const std::size_t tail = kRandomTail.size() + 1;
  if (name.size() <= tail || name[name.size() - tail] != '.') return false;
  for (std::size_t i = name.size() - kRandomTail.size(); i < name.size(); ++i) {
    if (!IsAsciiAlnum(name[i])) return false;
  }
  name.remove_suffix(tail);
  return true;
}

// Splits off ".<program>-<pid>" and gives the pid; 0, and the name as it
// was, when it names no process. A program name holds no '-', so the last
// one comes before the pid.
pid_t TakeMaker(std::string_view& name) {
  const std::size_t dash = name.rfind('-');
  if (dash == std::string_view::npos) return 0;
  const std::size_t dot = name.rfind('.', dash);
  // dot 0 would leave no name of a file before the maker.
  if (dot == std::string_view::npos || dot == 0) return 0;
  const std::string_view program = name.substr(dot + 1, dash - dot - 1);
  const std::string_view digits = name.substr(dash + 1);
  if (program.empty() || !std::ranges::all_of(program, IsProgramNameChar) ||
      digits.empty() || digits.size() > kMostPidDigits ||
      !std::ranges::all_of(digits, IsDigit)) {
    return 0;
  }
  long long pid = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return 0;
  name = name.substr(0, dot);
  return static_cast<pid_t>(pid);
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

ScratchNameInfo ParseScratchName(std::string_view name) {
  if (name.size() < 2 || name.front() != '.') return {};
  name.remove_prefix(1);
  if (!TakeRandomTail(name)) return {};
  if (const pid_t pid = TakeMaker(name); pid != 0) {
    return {ScratchNameKind::kOfProcess, pid};
  }
  if (LooksLikeDosName(name)) return {ScratchNameKind::kWithoutProcess, 0};
  return {};
}

void RemoveStaleScratchFiles(const std::string& host_directory) {
  const int fd = RetryOnInterrupt([&] {
    return ::open(host_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  });
  if (fd < 0) return;
  DIR* directory = ::fdopendir(fd);
  if (directory == nullptr) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(directory)) {
    const ScratchNameInfo info = ParseScratchName(entry->d_name);
    const bool stale =
        info.kind == ScratchNameKind::kWithoutProcess ||
        (info.kind == ScratchNameKind::kOfProcess && ProcessIsGone(info.pid));
    if (stale) ::unlinkat(fd, entry->d_name, 0);
  }
  ::closedir(directory);
}

DosResult<ScratchFile> CreateScratchFile(const std::string& host_target) {
  const std::string directory = HostDirectoryOf(host_target);
  RemoveStaleScratchFiles(directory);
  // A leading dot and a tail no DOS name has: neither program, nor a BBS
  // node, ever takes the scratch file for one of its own files.
  const std::string pattern =
      directory + "/." + HostBaseNameOf(host_target) + "." + ProgramName() +
      "-" + std::to_string(::getpid()) + "." + std::string(kRandomTail);
  for (;;) {
    // mkostemp fills in the template even when it fails, so every try
    // starts from a fresh copy.
    std::string scratch = pattern;
    const int fd = ::mkostemp(scratch.data(), O_CLOEXEC);
    if (fd >= 0) return ScratchFile{std::move(scratch), DosFile(fd)};
    if (errno != EINTR) return DosErrorFromErrno(errno, IoContext::kDirectory);
  }
}

}  // namespace dos
