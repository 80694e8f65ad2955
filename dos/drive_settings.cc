/*
 * Builds the drive mappings from an environment list in two passes. The first collects HOME, the
 * config file's path and warnings about misspelled names; the config file is then read, and the
 * second pass lays the single-drive variables over its mappings. Every root that results is made
 * absolute and resolved last, whichever source it came from. A config file that cannot be read
 * ends the work at once with error set, before any single-drive variable is applied.
 */
#include "dos/drive_settings.h"

#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string_view>

#include "dos/ascii_case.h"
#include "dos/emulator_config.h"

namespace dos {
namespace {

constexpr std::string_view kDrivePrefix = "DOS_DRIVE_";
constexpr std::string_view kConfigVariable = "DOS_DRIVES_FROM";

struct Variable {
  std::string_view name;
  std::string_view value;
};

// Both parts are views into the entry, so the environment must stay unchanged while they are in
// use; an entry without "=" has an empty value.
Variable Split(std::string_view entry) {
  const std::size_t equals = entry.find('=');
  if (equals == std::string_view::npos) return {entry, {}};
  return {entry.substr(0, equals), entry.substr(equals + 1)};
}

bool IsDriveVariable(std::string_view name) {
  return name.size() == kDrivePrefix.size() + 1 &&
         name.starts_with(kDrivePrefix) && name.back() >= 'A' &&
         name.back() <= 'Z';
}

// The name upper-cased with everything but letters and digits left out:
// "dos-drive_c" and "DOSDRIVE_C" both read "DOSDRIVEC".
std::string Squashed(std::string_view name) {
  std::string squashed;
  for (const char c : name) {
    if (IsAsciiLetter(c) || (c >= '0' && c <= '9')) squashed += AsciiUpper(c);
  }
  return squashed;
}

// A warning for a name that looks like a drive setting but is none.
std::optional<std::string> NearMissWarning(std::string_view name) {
  // The correct names squash to the same "DOSDRIVE" start, so they must be let through before that
  // test.
  if (IsDriveVariable(name) || name == kConfigVariable) return std::nullopt;
  const std::string squashed = Squashed(name);
  if (!squashed.starts_with("DOSDRIVE")) return std::nullopt;
  std::string meant;
  // What follows the 8 characters of "DOSDRIVE" decides the hint: "dos-drive_c" leaves "C" and
  // suggests DOS_DRIVE_C, while "DOS_DRIVE_FROM" leaves "FROM" and suggests DOS_DRIVES_FROM.
  const std::string_view rest = std::string_view(squashed).substr(8);
  if (rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z') {
    meant = std::string(kDrivePrefix) + rest[0];
  } else if (rest.find("FROM") != std::string_view::npos) {
    meant = kConfigVariable;
  }
  std::string warning =
      std::string(name) + " is not a drive setting and is ignored";
  if (!meant.empty()) return warning + ": did you mean " + meant + "?";
  return warning +
         ": the settings are DOS_DRIVE_A .. DOS_DRIVE_Z (a capital letter) "
         "and DOS_DRIVES_FROM";
}

std::string Absolute(std::string_view path, const std::string& base) {
  std::string absolute(path);
  if (!absolute.starts_with('/')) absolute = base + "/" + absolute;
  return absolute;
}

// A root as the host sees it: with symbolic links resolved when it exists,
// so that it compares with getcwd's answer.
std::string ResolvedRoot(const std::string& absolute) {
  char resolved[PATH_MAX];
  if (::realpath(absolute.c_str(), resolved) != nullptr) return resolved;
  // realpath fails for a directory that does not exist, so the path is tidied as text alone:
  // "/srv/../bbs" becomes "/bbs".
  return std::filesystem::path(absolute).lexically_normal().string();
}

}  // namespace

DriveSettings ReadDriveSettings(const char* const* environment,
                                const std::string& host_cwd) {
  DriveSettings settings;
  std::string_view config_path;
  std::string home = "/";
  // HOME may come after DOS_DRIVES_FROM in the list, so the config file is read only once this
  // loop has ended.
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    const Variable variable = Split(*entry);
    if (variable.name == "HOME" && !variable.value.empty()) {
      home = variable.value;
    }
    if (variable.name == kConfigVariable) config_path = variable.value;
    if (auto warning = NearMissWarning(variable.name)) {
      settings.warnings.push_back(std::move(*warning));
    }
  }
  if (!config_path.empty()) {
    EmulatorDrives drives =
        ReadEmulatorDrives(Absolute(config_path, host_cwd), home);
    if (!drives.error.empty()) {
      settings.error = std::string(kConfigVariable) + ": " + drives.error;
      return settings;
    }
    settings.mappings = std::move(drives.mappings);
    for (std::string& note : drives.notes) {
      settings.warnings.push_back(std::move(note));
    }
  }
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    const Variable variable = Split(*entry);
    // An empty value counts as unset and leaves the config file's mapping for that letter in
    // place.
    if (!IsDriveVariable(variable.name) || variable.value.empty()) continue;
    settings.mappings[variable.name.back() - 'A'] = DriveMapping{
        Absolute(variable.value, host_cwd), DriveOrigin::Environment()};
  }
  for (std::optional<DriveMapping>& mapping : settings.mappings) {
    if (mapping) mapping->root = ResolvedRoot(mapping->root);
  }
  return settings;
}

}  // namespace dos
