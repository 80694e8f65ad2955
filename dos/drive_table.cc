/*
 * Holds which host directory each drive letter stands for, where that mapping came from, and DOS's
 * current drive and directories. FromEnvironment gathers the settings and the host's current
 * directory, and the constructor turns them into a table in which C: is always mapped and the
 * current drive always has a root. Three arrays share one index, 0 for A: to 25 for Z:, which
 * DriveIndex derives from a letter of either case. Lookups with anything but a letter get a fixed
 * fallback, and the setters ignore it.
 */
#include "dos/drive_table.h"

#include <errno.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "dos/ascii_case.h"
#include "dos/drive_settings.h"

namespace dos {
namespace {

constexpr int kDriveCount = 26;
constexpr int kDriveC = 'C' - 'A';

int DriveIndex(char drive) {
  if (!IsAsciiLetter(drive)) return -1;
  return AsciiUpper(drive) - 'A';
}

// A root without trailing slashes, so that "root + '/' + name" is a path and
// two spellings of one directory compare equal.
std::string TrimRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// The part of host_path below root, or nullopt when root does not hold it.
std::optional<std::string> BelowRoot(const std::string& root,
                                     std::string_view host_path) {
  // The general test below expects a slash after the root's own text, which fails for "/" because
  // that root already ends in one.
  if (root == "/") return std::string(host_path.substr(1));
  if (host_path == root) return std::string();
  // The slash keeps a root of "/srv" from claiming "/srvx/bbs", which merely starts with the same
  // characters.
  if (host_path.size() > root.size() && host_path.starts_with(root) &&
      host_path[root.size()] == '/') {
    return std::string(host_path.substr(root.size() + 1));
  }
  return std::nullopt;
}

std::string DosFormOf(std::string_view below_root) {
  std::string dos_form = "\\";
  for (const char c : below_root) dos_form += c == '/' ? '\\' : c;
  while (dos_form.size() > 1 && dos_form.back() == '\\') dos_form.pop_back();
  return dos_form;
}

std::string HostCurrentDirectory() {
  std::string cwd(PATH_MAX, '\0');
  // A failure, such as a path longer than the buffer, falls back to the host root.
  if (::getcwd(cwd.data(), cwd.size()) == nullptr) return "/";
  // The string was made PATH_MAX long and filled with null characters, so it is cut at the first
  // one.
  cwd.resize(cwd.find('\0'));
  return cwd;
}

}  // namespace

DriveTable DriveTable::FromEnvironment() {
  const std::string cwd = HostCurrentDirectory();
  DriveSettings settings = ReadDriveSettings(environ, cwd);
  for (const std::string& warning : settings.warnings) {
    std::fprintf(stderr, "%s: warning: %s\n", program_invocation_short_name,
                 warning.c_str());
  }
  if (!settings.error.empty()) {
    // Without the drives it was told to use, a program would work on other
    // files than the sysop's: it stops before touching any.
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
                 settings.error.c_str());
    std::exit(kExitBadDriveSettings);
  }
  return DriveTable(std::move(settings.mappings), cwd);
}

// Takes bare roots, labels each one as set by the environment and hands them to the other
// constructor, which does the real work.
DriveTable::DriveTable(std::array<std::optional<std::string>, 26> roots,
                       std::string_view host_cwd)
    : DriveTable(
          [&roots] {
            DriveMappings mappings;
            for (int i = 0; i < kDriveCount; ++i) {
              if (roots[i]) {
                mappings[i] = DriveMapping{std::move(*roots[i]),
                                           DriveOrigin::Environment()};
              }
            }
            return mappings;
          }(),
          host_cwd) {}

DriveTable::DriveTable(DriveMappings mappings, std::string_view host_cwd) {
  for (int i = 0; i < kDriveCount; ++i) {
    if (!mappings[i]) continue;
    roots_[i] = std::move(mappings[i]->root);
    origins_[i] = std::move(mappings[i]->origin);
  }
  // This comes before the search below, so that C: at the host root can hold the current directory
  // too.
  if (!roots_[kDriveC]) {
    roots_[kDriveC] = "/";
    origins_[kDriveC].kind = DriveOrigin::Kind::kDefault;
  }
  int best = -1;
  for (int i = 0; i < kDriveCount; ++i) {
    if (!roots_[i]) continue;
    // Trimming must precede the length comparison, or extra slashes would make a root look deeper
    // than it is.
    roots_[i] = TrimRoot(*roots_[i]);
    // The longest root wins: with C: at "/" and D: at "/srv", a host directory of "/srv/bbs" makes
    // D: current, in "\bbs". On a tie the lower letter stays, as only a longer root replaces it.
    if (BelowRoot(*roots_[i], host_cwd) &&
        (best < 0 || roots_[i]->size() > roots_[best]->size())) {
      best = i;
    }
  }
  if (best < 0) {
    // No drive holds the host's directory: the first free letter from C: on
    // becomes a drive of the whole host file system.
    int free_letter = kDriveC;
    while (free_letter < kDriveCount && roots_[free_letter]) ++free_letter;
    if (free_letter < kDriveCount) {
      roots_[free_letter] = "/";
      origins_[free_letter].kind = DriveOrigin::Kind::kHostDirectory;
      best = free_letter;
    } else {
      best = kDriveC;  // every letter mapped: C: at its root
    }
  }
  for (int i = 0; i < kDriveCount; ++i) current_[i] = "\\";
  current_drive_ = static_cast<char>('A' + best);
  // When every letter is mapped and none holds the host's directory, this finds nothing and C:
  // stays at "\".
  if (auto below = BelowRoot(*roots_[best], host_cwd)) {
    current_[best] = DosFormOf(*below);
  }
}

char DriveTable::CurrentDrive() const { return current_drive_; }

const std::optional<std::string>& DriveTable::Root(char drive) const {
  // The functions return references, so their fallbacks are static objects that outlive the call.
  static const std::optional<std::string> kNoRoot;
  const int index = DriveIndex(drive);
  return index < 0 ? kNoRoot : roots_[index];
}

const DriveOrigin& DriveTable::Origin(char drive) const {
  static const DriveOrigin kUnmapped;
  const int index = DriveIndex(drive);
  return index < 0 ? kUnmapped : origins_[index];
}

const std::string& DriveTable::CurrentDirectory(char drive) const {
  static const std::string kRoot = "\\";
  const int index = DriveIndex(drive);
  return index < 0 ? kRoot : current_[index];
}

void DriveTable::SetCurrentDrive(char drive) {
  const int index = DriveIndex(drive);
  if (index >= 0) current_drive_ = static_cast<char>('A' + index);
}

// The text is stored without a check, and ParseDosPath later splits it into components for
// relative paths.
void DriveTable::SetCurrentDirectory(char drive, std::string dos_directory) {
  const int index = DriveIndex(drive);
  if (index >= 0) current_[index] = std::move(dos_directory);
}

}  // namespace dos
