#include "dos/case_match.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>
#include <vector>

#include "dos/ascii_case.h"
#include "dos/host_call.h"

namespace dos {
namespace {

// A directory's size in bytes over this is a rough count of its entries on
// the common host file systems (ext4 blocks, tmpfs, btrfs name bytes).
constexpr std::uint64_t kBytesPerEntryEstimate = 32;

// Beyond this many letters the case variants are never tried one by one.
constexpr std::size_t kMostProbedLetters = 16;

std::vector<std::size_t> LetterPositions(const std::string& name) {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (IsAsciiLetter(name[i])) positions.push_back(i);
  }
  return positions;
}

// Reads every entry of the open directory (which takes over fd).
DosResult<std::optional<std::string>> ScanDirectory(int fd,
                                                    const std::string& name) {
  DIR* directory = ::fdopendir(fd);
  if (directory == nullptr) {
    const int open_errno = errno;
    ::close(fd);
    return DosErrorFromErrno(open_errno, IoContext::kDirectory);
  }
  std::optional<std::string> best;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(directory);
    if (entry == nullptr) break;
    const std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    if (EqualIgnoringAsciiCase(entry_name, name) &&
        (!best || entry_name < *best)) {
      best = std::string(entry_name);
    }
  }
  const int read_errno = errno;
  ::closedir(directory);
  if (read_errno != 0) return DosErrorFromErrno(read_errno, IoContext::kRead);
  return best;
}

// Looks up every case variant of name in byte order and gives the first
// that exists. Names that differ in the case of letters alone order as
// their first differing letter does, and an upper-case letter comes before
// its lower-case one; so counting upwards with the first letter as the
// highest bit (set: lower case) visits the variants in byte order.
DosResult<std::optional<std::string>> ProbeCaseVariants(
    int fd, const std::string& name, const std::vector<std::size_t>& letters) {
  std::string variant = name;
  const std::uint64_t count = std::uint64_t{1} << letters.size();
  for (std::uint64_t mask = 0; mask < count; ++mask) {
    for (std::size_t k = 0; k < letters.size(); ++k) {
      const bool lower = (mask >> (letters.size() - 1 - k)) & 1;
      const char c = name[letters[k]];
      variant[letters[k]] = lower ? AsciiLower(c) : AsciiUpper(c);
    }
    struct stat status;
    if (RetryOnInterrupt([&] {
          return ::fstatat(fd, variant.c_str(), &status, AT_SYMLINK_NOFOLLOW);
        }) == 0) {
      return std::optional<std::string>(variant);
    }
    if (errno != ENOENT) return DosErrorFromErrno(errno, IoContext::kDirectory);
  }
  return std::optional<std::string>();
}

}  // namespace

// Reading a large directory costs far more than looking up a short name's
// few case variants, so the cheaper of the two ways is taken; both give the
// same answer.
DosResult<std::optional<std::string>> FindCaseMatch(
    const std::string& host_directory, const std::string& name) {
  const int fd = RetryOnInterrupt([&] {
    return ::open(host_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  });
  if (fd < 0) return DosErrorFromErrno(errno, IoContext::kDirectory);
  const std::vector<std::size_t> letters = LetterPositions(name);
  struct stat status;
  if (letters.size() <= kMostProbedLetters && ::fstat(fd, &status) == 0 &&
      (std::uint64_t{1} << letters.size()) <
          static_cast<std::uint64_t>(status.st_size) / kBytesPerEntryEstimate) {
    auto found = ProbeCaseVariants(fd, name, letters);
    ::close(fd);
    return found;
  }
  return ScanDirectory(fd, name);
}

}  // namespace dos
