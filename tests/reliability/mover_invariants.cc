// What must hold after any run of a mover session: the end the failure
// calls for, every file complete in one directory, every listing old,
// appended to or rewritten without losing a line.
#include <algorithm>
#include <cerrno>
#include <set>

#include "tests/reliability/mover_session.h"
#include "tests/reliability/reference_listing.h"

namespace reliability {
namespace {

constexpr int kScriptCutShort = 98;
constexpr std::size_t kAppendLookBack = 128;

std::string FileNameOfEntry(std::string_view entry) {
  std::string name(entry.substr(0, 14));
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// Complete lines of text ended by CR LF; false when the last one lacks it.
bool SplitCrLfLines(std::string_view text, std::vector<std::string>* lines) {
  while (!text.empty()) {
    std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) return false;
    lines->emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return true;
}

std::vector<std::string> FilesIn(const TreeSnapshot& snapshot,
                                 const std::string& directory) {
  std::vector<std::string> names;
  const std::string prefix = directory + "/";
  for (const auto& [key, state] : snapshot) {
    if (key.starts_with(prefix) && state.kind == EntryKind::kFile &&
        key.find('/', prefix.size()) == std::string::npos) {
      names.push_back(key.substr(prefix.size()));
    }
  }
  return names;
}

// Lines added after the old text by appends, each an entry whose file
// arrived; nullopt when the listing is not its old text plus such lines.
std::optional<std::vector<std::string>> AppendedLines(
    const MoverArea& area, const std::string& bytes) {
  const std::string& old = area.old_bytes;
  const std::size_t look_from =
      old.size() > kAppendLookBack ? old.size() - kAppendLookBack : 0;
  const std::string base =
      old.substr(0, std::min(old.find('\x1a', look_from), old.size()));
  if (!bytes.starts_with(base)) return std::nullopt;
  std::string_view rest = std::string_view(bytes).substr(base.size());
  if (!base.empty() && !base.ends_with("\r\n") && rest.starts_with("\r\n")) {
    rest.remove_prefix(2);
  }
  std::vector<std::string> lines;
  if (!SplitCrLfLines(rest, &lines)) return std::nullopt;
  return lines;
}

// The entries after the header lines of a rewritten listing; nullopt when
// the listing is not a complete rewrite.
std::optional<std::vector<std::string>> RewrittenEntries(
    const MoverArea& area, const std::string& bytes) {
  const std::string headers = JoinLines(area.headers);
  if (!bytes.starts_with(headers)) return std::nullopt;
  std::vector<std::string> lines;
  if (!SplitCrLfLines(std::string_view(bytes).substr(headers.size()), &lines)) {
    return std::nullopt;
  }
  return lines;
}

// The screen's text with rows that ran on into the next joined: lines
// written at the cursor after a question without a line end wrap there.
std::string ScreenLines(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    text += row;
    if (row.size() < 80) text += '\n';
  }
  return text;
}

// The runtime error on the last screen: the stop writes it at the cursor,
// so it may follow a question on its row and run on into the next.
std::optional<int> StopNumberOnScreen(const std::vector<std::string>& rows) {
  for (const std::string& line : OutputLines(ScreenLines(rows))) {
    if (auto number = RuntimeErrorNumberInRow(line)) return number;
  }
  return std::nullopt;
}

// The erase of a file: the look-up of its name, then the unlink.
bool IsErase(const InjectedFault& fault) {
  return fault.function == "unlink" || fault.function == "unlinkat" ||
         fault.function == "newfstatat" || fault.function == "statx";
}

// A file the mover cannot open is taken to be absent; when it is there
// after all, the move meets it and is refused (5) before anything changes.
// The open includes the look at what was opened (fstat, fcntl), and the
// look at a name before it.
bool FailedOpenCountsAsAbsence(const InjectedFault& fault) {
  return fault.function == "open" || fault.function == "openat" ||
         fault.function == "fcntl" || fault.function == "newfstatat" ||
         fault.function == "fstat" || fault.function == "statx";
}

// Appends problems to all.
void Collect(std::vector<std::string>& all, std::vector<std::string> problems) {
  for (std::string& problem : problems) all.push_back(std::move(problem));
}

}  // namespace

std::vector<std::string> MoverSession::Check(
    const TreeSnapshot& after, const MoverEnd& end,
    const std::optional<InjectedFault>& fault, int error_number,
    bool interrupted) const {
  if (!end.result.exited) return {"did not exit: " + Describe(end.result)};
  std::vector<std::string> problems =
      CheckEnd(after, end, fault, error_number, interrupted);
  for (std::string& problem : CheckFiles(after, end, fault)) {
    problems.push_back(std::move(problem));
  }
  for (std::string& problem : CheckListings(after)) {
    problems.push_back(std::move(problem));
  }
  return problems;
}

std::vector<std::string> MoverSession::CheckEnd(
    const TreeSnapshot& after, const MoverEnd& end,
    const std::optional<InjectedFault>& fault, int error_number,
    bool interrupted) const {
  std::vector<std::string> problems;
  const ProgramResult& result = end.result;
  // Messages stand at the cursor, after whatever their row already held,
  // and may run on into the next row.
  const std::string screen = ScreenLines(end.screen_rows);
  auto screen_has = [&](std::string_view text) {
    return screen.find(text) != std::string::npos;
  };
  const std::optional<int> stop_number = StopNumberOnScreen(end.screen_rows);
  switch (result.exit_code) {
    case 0:
      if (!fault && !interrupted) {
        for (std::string& problem : CheckComplete(after))
          problems.push_back(problem);
      }
      break;
    case 1:
      if (!screen_has("+ Disk write error") || !fault ||
          (error_number != ENOSPC && fault->function != kRandomFaults)) {
        problems.push_back("exit 1 without a disk that filled");
      }
      break;
    case kScriptCutShort:
      if (!fault && !interrupted)
        problems.push_back("the script ran out of keys");
      break;
    case 255:
      if (!interrupted || !screen_has("^C")) {
        problems.push_back("exit 255 without Ctrl-Break");
      }
      break;
    default:
      if (!fault) {
        problems.push_back("exit " + std::to_string(result.exit_code) +
                           " with no fault injected");
      } else if (!stop_number || *stop_number != result.exit_code) {
        problems.push_back("exit " + std::to_string(result.exit_code) +
                           " without its runtime error on the screen");
      } else if (!AllowedStopCodes(*fault, error_number)
                      .contains(result.exit_code) &&
                 !(result.exit_code == 5 &&
                   FailedOpenCountsAsAbsence(*fault))) {
        problems.push_back("exit " + std::to_string(result.exit_code) +
                           " for " + ErrnoName(error_number) + " on " +
                           fault->function + " " + fault->object);
      }
  }
  return problems;
}

std::vector<std::string> MoverSession::CheckFiles(
    const TreeSnapshot& after, const MoverEnd& end,
    const std::optional<InjectedFault>& fault) const {
  // Faults injected at random may come several to a run; then a second
  // failure can keep a stop from tidying after the first, and what must
  // still hold is that no content is lost or damaged.
  const FileCheckEnd run{
      .fault = fault,
      .stopped = StopNumberOnScreen(end.screen_rows) == end.result.exit_code,
      .several_faults = fault && fault->function == kRandomFaults,
      .screen = ScreenLines(end.screen_rows)};
  std::vector<std::string> problems;
  for (const auto& [name, originals] : original_files_) {
    Collect(problems, CheckFileCopies(after, run, name, originals));
  }
  Collect(problems, CheckLeftBehind(after, run));
  if (!run.several_faults) Collect(problems, CheckFilesListed(after));
  Collect(problems, CheckOutsideAreas(after));
  return problems;
}

// Each file complete in exactly one area directory; a file that was there
// before may give way only to a complete copy of the one that replaced it.
std::vector<std::string> MoverSession::CheckFileCopies(
    const TreeSnapshot& after, const FileCheckEnd& run, const std::string& name,
    const FileOriginals& originals) const {
  std::vector<std::pair<std::size_t, std::string>> present;
  for (std::size_t area = 0; area < areas_.size(); ++area) {
    const std::string key = areas_[area].directory + "/" + name;
    if (after.contains(key)) present.emplace_back(area, after.at(key).content);
  }
  auto original_in = [&](std::size_t area) -> const std::string* {
    for (const auto& [where, content] : originals) {
      if (where == area) return &content;
    }
    return nullptr;
  };
  // A copy is listed in the target before its source is erased: when that
  // erase is what failed (its unlink, or the look-up of its path, directory
  // by directory), the stop leaves the file complete in both.
  const bool source_erase_failed =
      run.fault && IsErase(*run.fault) && run.stopped &&
      std::any_of(present.begin(), present.end(), [&](const auto& p) {
        const std::string source =
            HostPathOfKey(areas_[p.first].directory + "/" + name);
        return run.fault->object == source ||
               source.starts_with(run.fault->object + "/");
      });
  std::vector<std::string> problems;
  for (const auto& [area, content] : present) {
    const int copies = static_cast<int>(std::count_if(
        present.begin(), present.end(),
        [&](const auto& other) { return other.second == content; }));
    const bool known = std::any_of(
        originals.begin(), originals.end(),
        [&](const auto& original) { return original.second == content; });
    if (!known)
      problems.push_back(name + " in " + areas_[area].directory +
                         " is no file's content");
    if (copies > (source_erase_failed ? 2 : 1) && !run.several_faults) {
      problems.push_back(name + " is in " + std::to_string(copies) + " areas");
    }
  }
  for (const auto& [area, content] : originals) {
    const bool kept =
        std::any_of(present.begin(), present.end(),
                    [&](const auto& p) { return p.second == content; });
    const bool replaced =
        std::any_of(present.begin(), present.end(), [&](const auto& p) {
          return p.first == area && p.second != content &&
                 original_in(area) != nullptr;
        });
    if (!kept && !replaced) {
      problems.push_back(name + " of " + areas_[area].directory +
                         " is lost: neither its old bytes nor a complete copy"
                         " that replaced them are there");
    }
  }
  return problems;
}

// Nothing is left in the tree but what was there and the session's files
// in their areas. A file that a Y replaced is kept under another name when
// its erase failed: its old content, not lost, and named on the screen (the
// run goes on after the message, or stopped on the way).
std::vector<std::string> MoverSession::CheckLeftBehind(
    const TreeSnapshot& after, const FileCheckEnd& run) const {
  std::set<std::string> allowed;
  for (const auto& [key, state] : pristine_) allowed.insert(key);
  for (const auto& [name, originals] : original_files_) {
    for (const MoverArea& area : areas_)
      allowed.insert(area.directory + "/" + name);
  }
  auto replaced_old_content = [&](const std::string& key,
                                  const std::string& content) {
    const std::string kept_name = key.substr(key.rfind('/') + 1);
    const bool named = run.screen.find(kept_name + " could not be erased") !=
                       std::string::npos;
    if (!run.stopped && !run.several_faults && !named) return false;
    for (const auto& [name, originals] : original_files_) {
      for (const auto& [area, original] : originals) {
        const std::string own = areas_[area].directory + "/" + name;
        if (key.starts_with(areas_[area].directory + "/") &&
            content == original &&
            !(after.contains(own) && after.at(own).content == original)) {
          return true;
        }
      }
    }
    return false;
  };
  std::vector<std::string> problems;
  for (const auto& [key, state] : after) {
    if (!allowed.contains(key) && !replaced_old_content(key, state.content)) {
      problems.push_back(key + " was left behind");
    }
  }
  return problems;
}

// Whatever lies outside the areas' directories and listings is as it was.
std::vector<std::string> MoverSession::CheckOutsideAreas(
    const TreeSnapshot& after) const {
  std::vector<std::string> problems;
  for (const auto& [key, state] : pristine_) {
    const bool moving =
        std::any_of(areas_.begin(), areas_.end(), [&](const MoverArea& area) {
          return key == area.listing || key.starts_with(area.directory + "/");
        });
    if (!moving && !(after.contains(key) && after.at(key) == state)) {
      problems.push_back(key + " changed");
    }
  }
  return problems;
}

// Every file of the session is listed in the listing of the directory that
// holds it: a single failure never leaves a file listed nowhere, nor only
// in the listing of the directory it left.
std::vector<std::string> MoverSession::CheckFilesListed(
    const TreeSnapshot& after) const {
  std::vector<std::string> problems;
  for (const MoverArea& area : areas_) {
    const auto listing = after.find(area.listing);
    if (listing == after.end()) continue;
    std::set<std::string> names;
    for (const std::string& line :
         ReferenceLines(listing->second.content, EndTest::kAfterEachLine)) {
      if (ReferenceIsEntry(line)) names.insert(FileNameOfEntry(line));
    }
    for (const std::string& name : FilesIn(after, area.directory)) {
      if (original_files_.contains(name) && !names.contains(name)) {
        problems.push_back(name + " in " + area.directory +
                           " is not in its listing");
      }
    }
  }
  return problems;
}

std::vector<std::string> MoverSession::CheckListings(
    const TreeSnapshot& after) const {
  std::vector<std::string> problems;
  // Each listing its old text, its old text with lines for files that
  // arrived, or a complete rewrite that keeps every entry still there.
  std::set<std::string> listed;
  for (const MoverArea& area : areas_) {
    auto it = after.find(area.listing);
    if (it == after.end()) {
      problems.push_back(area.listing + " is gone");
      continue;
    }
    const std::string& bytes = it->second.content;
    const std::vector<std::string> here = FilesIn(after, area.directory);
    auto is_here = [&](const std::string& entry) {
      return std::find(here.begin(), here.end(), FileNameOfEntry(entry)) !=
             here.end();
    };
    for (const std::string& line :
         ReferenceLines(bytes, EndTest::kAfterEachLine)) {
      listed.insert(line);
    }
    if (bytes == area.old_bytes) continue;
    if (auto appended = AppendedLines(area, bytes)) {
      for (const std::string& line : *appended) {
        if (!ReferenceIsEntry(line) || !is_here(line)) {
          problems.push_back(area.listing +
                             " claims a file that did not arrive: " + line);
        }
      }
      continue;
    }
    if (auto entries = RewrittenEntries(area, bytes)) {
      for (const std::string& line : *entries) {
        if (!is_here(line)) {
          problems.push_back(area.listing + " lists a file that left: " + line);
        }
      }
      for (const std::string& entry : area.entries) {
        if (is_here(entry) && std::find(entries->begin(), entries->end(),
                                        entry) == entries->end()) {
          problems.push_back(area.listing +
                             " lost the entry of a file still there: " + entry);
        }
      }
      continue;
    }
    problems.push_back(area.listing +
                       " is neither old, appended to, nor rewritten");
  }
  for (const std::string& entry : original_entries_) {
    if (!listed.contains(entry))
      problems.push_back("no listing holds " + entry);
  }

  return problems;
}

std::vector<std::string> MoverSession::CheckComplete(
    const TreeSnapshot& after) const {
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    const std::string& key = areas_[i].listing;
    if (!after.contains(key) ||
        after.at(key).content != expected_listings_[i]) {
      problems.push_back(key + " is not as the whole session leaves it");
    }
  }
  for (const auto& [key, content] : expected_files_) {
    if (!after.contains(key) || after.at(key).content != content) {
      problems.push_back(key + " is not as the whole session leaves it");
    }
  }
  return problems;
}

std::string MoverOutcome(const MoverEnd& end) {
  if (!end.result.exited) return Describe(end.result);
  switch (end.result.exit_code) {
    case 0:
      return "exit 0";
    case 1:
      return "disk write error";
    case kScriptCutShort:
      return "script cut short";
    case 255:
      return "ctrl-break";
    default:
      return "exit " + std::to_string(end.result.exit_code);
  }
}

}  // namespace reliability
