/*
 * Reads one command line in three stages: split it into words, sort those after the command into
 * options and operands, then judge the operands. The first operand must be the drive letter, and
 * for a mount the second is the host path. A line that is not a mount command comes back as kOther
 * without complaint, while a faulty mount command comes back as kBad. Nothing here checks that the
 * host directory exists.
 */
#include "dos/mount_line.h"

#include <pwd.h>

#include <array>
#include <optional>
#include <vector>

#include "dos/ascii_case.h"

namespace dos {
namespace {

// The emulators' mount options that take a value; every other option is a
// flag (-nocachedir, -ioctl, -ro, -pr ...). None changes which host
// directory a drive is.
constexpr std::array<std::string_view, 5> kOptionsWithValue = {
    "-t", "-label", "-freesize", "-size", "-usecd"};

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = AsciiLower(c);
  return lowered;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line's words: blanks separate them, double quotes hold blanks inside
// one. nullopt for a quote that is never closed.
std::optional<std::vector<std::string>> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    std::string word;
    bool quoted = false;
    // A quote switches the mode wherever it stands and is itself dropped, so "/my games"/dos,
    // quoted as shown, is the one word /my games/dos. A pair of quotes with nothing inside gives
    // an empty word.
    for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i) {
      if (line[i] == '"') {
        quoted = !quoted;
      } else {
        word += line[i];
      }
    }
    if (quoted) return std::nullopt;
    words.push_back(std::move(word));
  }
  return words;
}

bool TakesValue(std::string_view option) {
  const std::string lowered = Lowered(option);
  for (const std::string_view known : kOptionsWithValue) {
    if (lowered == known) return true;
  }
  return false;
}

// Takes "c" and "C:" as 'C'; "C:\" and "1" are refused.
std::optional<char> DriveLetter(std::string_view word) {
  if (word.size() == 2 && word[1] == ':') word.remove_suffix(1);
  if (word.size() != 1) return std::nullopt;
  if (!IsAsciiLetter(word[0])) return std::nullopt;
  return AsciiUpper(word[0]);
}

std::optional<std::string> HomeOf(const std::string& user) {
  const passwd* entry = ::getpwnam(user.c_str());
  if (entry == nullptr || entry->pw_dir == nullptr) return std::nullopt;
  // Copied at once: getpwnam's entry lies in storage that a later call may overwrite.
  return std::string(entry->pw_dir);
}

// path with "~" expanded and made absolute; nullopt for an unknown user.
std::optional<std::string> HostPath(const std::string& path,
                                    const std::string& config_directory,
                                    const std::string& home) {
  if (path.starts_with('~')) {
    // For "~bbs/dos" slash is 4, so user is "bbs" and "/dos" is appended to that user's home; a
    // bare "~" has no slash and gives home itself.
    const std::size_t slash = path.find('/');
    const std::string user = path.substr(
        1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::optional<std::string> user_home =
        user.empty() ? std::optional<std::string>(home) : HomeOf(user);
    if (!user_home) return std::nullopt;
    return slash == std::string::npos ? *user_home
                                      : *user_home + path.substr(slash);
  }
  if (path.starts_with('/')) return path;
  return config_directory + "/" + path;
}

MountLine Bad(std::string complaint) {
  MountLine line;
  line.kind = MountLine::Kind::kBad;
  line.complaint = std::move(complaint);
  return line;
}

}  // namespace

MountLine ParseMountLine(std::string_view line,
                         const std::string& config_directory,
                         const std::string& home) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  if (line.starts_with('@')) line.remove_prefix(1);
  const std::optional<std::vector<std::string>> words = SplitWords(line);
  if (!words) {
    const std::string command = Lowered(line.substr(0, line.find(' ')));
    // An open quote matters only in a mount command; in an echo line it is ordinary text.
    if (command != "mount" && command != "imgmount") return {};
    return Bad("a quote is not closed");
  }
  if (words->empty()) return {};
  const std::string command = Lowered(words->front());
  if (command != "mount" && command != "imgmount") return {};

  bool unmount = false;
  std::vector<std::string> operands;
  for (std::size_t i = 1; i < words->size(); ++i) {
    const std::string& word = (*words)[i];
    // Options may stand before, between or after the operands; a lone "-" counts as an operand.
    if (word.size() > 1 && word.starts_with('-')) {
      if (Lowered(word) == "-u") unmount = true;
      if (TakesValue(word)) {
        if (i + 1 == words->size()) return Bad(word + " without its value");
        // The value must not become an operand: in "mount c /dos -t cdrom", "cdrom" would be a
        // third one and the line would be refused.
        ++i;
      }
      continue;
    }
    operands.push_back(word);
  }
  if (operands.empty()) return Bad("no drive letter");
  const std::optional<char> drive = DriveLetter(operands.front());
  if (!drive) return Bad("\"" + operands.front() + "\" is not a drive letter");

  MountLine mount;
  mount.drive = *drive;
  if (command == "imgmount") {
    mount.kind = MountLine::Kind::kImage;
    return mount;
  }
  // Decided before the operands are counted, since "mount -u c" has a drive but no path.
  if (unmount) {
    mount.kind = MountLine::Kind::kUnmount;
    return mount;
  }
  if (operands.size() < 2) return Bad("no host directory");
  // Unquoted, "mount c /my games" has three operands: c, /my and games.
  if (operands.size() > 2) return Bad("a path with blanks needs quotes");
  std::optional<std::string> path =
      HostPath(operands[1], config_directory, home);
  if (!path) return Bad("no such user in \"" + operands[1] + "\"");
  mount.kind = MountLine::Kind::kMount;
  mount.path = std::move(*path);
  return mount;
}

}  // namespace dos
