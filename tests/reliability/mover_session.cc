#include "tests/reliability/mover_session.h"

#include <algorithm>
#include <filesystem>

#include "console/scripted_backend.h"
#include "tests/mover/transcript.h"
#include "tests/reliability/reference_listing.h"

namespace reliability {
namespace {

using console::KeyScript;
using console::Keys;

constexpr int kScriptCutShort = 98;
constexpr std::size_t kAppendLookBack = 128;

const std::string kDoom = EntryLine("DOOM.ZIP", " 12-01-93  Doom, shareware");
const std::string kQuake = EntryLine("QUAKE.ZIP", " 06-22-96  Quake demo");
const std::string kKeen = EntryLine("KEEN.ZIP", " 04-01-91  Commander Keen");
const std::string kEmpty = EntryLine("EMPTY.DAT", " an empty file");
const std::string kBig = EntryLine("BIG.BIN", " three blocks and a bit");
const std::string kPkzip = EntryLine("PKZIP.EXE", " 02-01-93  Archiver");
const std::string kArj = EntryLine("ARJ.EXE", " 03-01-93  Another archiver");

void Mark(std::vector<std::string>& keys, std::initializer_list<int> items) {
  int at = 1;
  for (int item : items) {
    for (; at < item; ++at) keys.push_back("Down");
    keys.push_back("Space");
  }
  keys.push_back("Enter");
}

void Pick(std::vector<std::string>& keys, int item) {
  for (int i = 1; i < item; ++i) keys.push_back("Down");
  keys.push_back("Enter");
}

std::string ScriptedKeys(const std::vector<std::string>& keys) {
  std::string script;
  for (const std::string& key : keys) {
    if (key == "Enter") {
      script += Keys::Enter;
    } else if (key == "Down") {
      script += Keys::Down;
    } else if (key == "Space") {
      script += Keys::Space;
    } else if (key == "Escape") {
      script += Keys::Escape;
    } else {
      script += key;
    }
  }
  return script;
}

std::string FileNameOfEntry(std::string_view entry) {
  std::string name(entry.substr(0, 14));
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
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
  const std::string base = old.substr(0, std::min(old.find('\x1a', look_from),
                                                  old.size()));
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

// A file the mover cannot open is taken to be absent; when it is there
// after all, the move meets it and is refused (5) before anything changes.
bool FailedOpenCountsAsAbsence(const InjectedFault& fault) {
  return fault.function == "open" || fault.function == "openat";
}

}  // namespace

MoverSession::MoverSession(const std::string& disk_parent,
                           const std::string& shm_parent, MoverLayout layout)
    : disk_(disk_parent), shm_(shm_parent), layout_(layout) {
  Reset();
}

std::string MoverSession::MainDirectory() const { return disk_.path() + "/c/SF"; }

std::vector<std::pair<std::string, std::string>> MoverSession::Drives() const {
  return {{"DOS_DRIVE_C", disk_.path() + "/c"}, {"DOS_DRIVE_D", shm_.path()}};
}

std::string MoverSession::HostPathOfKey(const std::string& key) const {
  if (key.starts_with("disk/")) return disk_.path() + key.substr(4);
  return shm_.path() + key.substr(3);
}

void MoverSession::WriteArea(const std::string& key,
                             const std::string& listing_name,
                             const std::string& listing_bytes,
                             const std::map<std::string, std::size_t>& sizes) {
  const std::string host = HostPathOfKey(key);
  MakeDirectories(host);
  WriteFile(host + "/" + listing_name, listing_bytes);
  int seed = static_cast<int>(areas_.size()) * 1000;
  for (const auto& [name, size] : sizes) {
    const std::string content =
        FileContent(++seed * 31 + static_cast<int>(size), size);
    original_files_[name].emplace_back(areas_.size(), content);
    WriteFile(host + "/" + name, content);
  }
  MoverArea area;
  area.directory = key;
  area.listing = key + "/" + listing_name;
  area.old_bytes = listing_bytes;
  ReferenceSplit split = SplitListing(listing_bytes, EndTest::kAfterEachLine);
  for (std::string& header : split.headers) area.headers.push_back(header.substr(0, 80));
  area.entries = split.entries;
  original_entries_.insert(original_entries_.end(), area.entries.begin(),
                           area.entries.end());
  areas_.push_back(std::move(area));
}

void MoverSession::Reset() {
  for (const ScratchDir* root : {&disk_, &shm_}) {
    RemoveTree(root->path());
    MakeDirectories(root->path());
  }
  keys_.clear();
  areas_.clear();
  original_files_.clear();
  original_entries_.clear();
  expected_files_.clear();
  expected_listings_.clear();
  WriteConfiguration();
  switch (layout_) {
    case MoverLayout::kSample:
      WriteSampleLayout();
      break;
    case MoverLayout::kManyLargeFiles:
      WriteLargeLayout();
      break;
    case MoverLayout::kOverwrite:
      WriteOverwriteLayout();
      break;
  }
  pristine_ = Snapshot();
}

void MoverSession::WriteConfiguration() {
  const std::string main = MainDirectory();
  WriteGreetingFiles(main, "C:\\SF\\CONFIG\\", main + "/CONFIG");
  WriteFile(main + "/SFFAREA.DAT",
            AreaFileBytes({{"Games", "C:\\FILES\\GAMES\\"},
                           {"Utilities", "C:\\FILES\\UTILS"},
                           {"Uploads", "D:\\UPLOADS\\"}}));
}

// Start; source Games; DOOM and QUAKE to Utilities (a rename); keep working;
// KEEN, EMPTY and BIG to Uploads on the other file system (block copies);
// leave the area; no new area.
void MoverSession::WriteSampleLayout() {
  WriteArea("disk/c/FILES/GAMES", "SFFILES.BBS",
            JoinLines({"Games of the month", kDoom, kQuake, "-- more --",
                       kKeen, kEmpty, kBig}),
            {{"DOOM.ZIP", 30}, {"QUAKE.ZIP", 25000}, {"KEEN.ZIP", 10000},
             {"EMPTY.DAT", 0}, {"BIG.BIN", 30001}});
  WriteArea("disk/c/FILES/UTILS", "sffiles.bbs",
            JoinLines({"Utilities", kPkzip}), {{"PKZIP.EXE", 400}});
  WriteArea("shm/UPLOADS", "SFFILES.BBS", "Uploads\r\n" + kArj,
            {{"ARJ.EXE", 500}});
  keys_.push_back("Enter");
  Pick(keys_, 1);
  Mark(keys_, {1, 2});
  Pick(keys_, 2);
  keys_.push_back("y");
  Mark(keys_, {3, 4, 5});
  Pick(keys_, 3);
  keys_.insert(keys_.end(), {"n", "n"});
  ExpectMoved({{"DOOM.ZIP", 1}, {"QUAKE.ZIP", 1}, {"KEEN.ZIP", 2},
               {"EMPTY.DAT", 2}, {"BIG.BIN", 2}});
  expected_listings_ = {
      JoinLines({"Games of the month", "-- more --"}),
      JoinLines({"Utilities", kPkzip, kDoom, kQuake}),
      "Uploads\r\n" + kArj + "\r\n" + JoinLines({kKeen, kEmpty, kBig})};
}

// Fifty files of a quarter megabyte from Games to Uploads, across file
// systems.
void MoverSession::WriteLargeLayout() {
  constexpr int kFiles = 50;
  std::vector<std::string> entries;
  std::map<std::string, std::size_t> sizes;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "LARGE" + std::to_string(100 + i) + ".BIN";
    entries.push_back(EntryLine(name, " a megabyte"));
    sizes[name] = (256 << 10) + static_cast<std::size_t>(i);
  }
  std::vector<std::string> lines = {"Large files"};
  lines.insert(lines.end(), entries.begin(), entries.end());
  WriteArea("disk/c/FILES/GAMES", "SFFILES.BBS", JoinLines(lines), sizes);
  WriteArea("disk/c/FILES/UTILS", "sffiles.bbs", JoinLines({"Utilities"}), {});
  WriteArea("shm/UPLOADS", "SFFILES.BBS", JoinLines({"Uploads"}), {});
  keys_.push_back("Enter");
  Pick(keys_, 1);
  for (int i = 0; i < kFiles; ++i) {
    if (i > 0) keys_.push_back("Down");
    keys_.push_back("Space");
  }
  keys_.push_back("Enter");
  Pick(keys_, 3);
  keys_.insert(keys_.end(), {"n", "n"});
  std::vector<std::string> uploads = {"Uploads"};
  uploads.insert(uploads.end(), entries.begin(), entries.end());
  expected_listings_ = {JoinLines({"Large files"}), JoinLines({"Utilities"}),
                        JoinLines(uploads)};
  std::map<std::string, std::size_t> moves;
  for (const auto& [name, size] : sizes) moves[name] = 2;
  ExpectMoved(moves);
}

// A, B and C from Games to Uploads, where A and B are already: A replaced,
// B declined (its line goes back to the end of the Games listing), C copied.
void MoverSession::WriteOverwriteLayout() {
  const std::string a_new = EntryLine("A.ZIP", " the new A");
  const std::string b_new = EntryLine("B.ZIP", " the new B");
  const std::string c_new = EntryLine("C.ZIP", " C");
  const std::string a_old = EntryLine("A.ZIP", " the old A");
  const std::string b_old = EntryLine("B.ZIP", " the old B");
  WriteArea("disk/c/FILES/GAMES", "SFFILES.BBS",
            JoinLines({"Games", a_new, b_new, c_new}),
            {{"A.ZIP", 15000}, {"B.ZIP", 20}, {"C.ZIP", 12000}});
  WriteArea("disk/c/FILES/UTILS", "sffiles.bbs", JoinLines({"Utilities"}), {});
  WriteArea("shm/UPLOADS", "SFFILES.BBS", JoinLines({"Uploads", a_old, b_old}),
            {{"A.ZIP", 300}, {"B.ZIP", 40}});
  keys_.push_back("Enter");
  Pick(keys_, 1);
  Mark(keys_, {1, 2, 3});
  Pick(keys_, 3);
  keys_.insert(keys_.end(), {"y", "n", "n", "n"});
  ExpectMoved({{"A.ZIP", 2}, {"C.ZIP", 2}});
  expected_files_[areas_[2].directory + "/B.ZIP"] = original_files_["B.ZIP"][1].second;
  expected_listings_ = {JoinLines({"Games", b_new}), JoinLines({"Utilities"}),
                        JoinLines({"Uploads", a_old, b_old, a_new, c_new})};
}

void MoverSession::ExpectMoved(const std::map<std::string, std::size_t>& moves) {
  for (const auto& [name, originals] : original_files_) {
    for (const auto& [area, content] : originals) {
      expected_files_[areas_[area].directory + "/" + name] = content;
    }
  }
  // A moved file takes its new place after every file that stays, so that
  // it replaces a file of its name there.
  for (const auto& [name, to] : moves) {
    const auto& [from, content] = original_files_.at(name).front();
    expected_files_.erase(areas_[from].directory + "/" + name);
    expected_files_[areas_[to].directory + "/" + name] = content;
  }
}

std::vector<std::string> MoverSession::Roots() const {
  return {disk_.path(), shm_.path()};
}

TreeSnapshot MoverSession::Snapshot() const {
  TreeSnapshot combined;
  for (const auto& [prefix, root] :
       {std::pair{"disk/", disk_.path()}, std::pair{"shm/", shm_.path()}}) {
    for (auto& [key, state] : reliability::Snapshot(root)) {
      combined[prefix + key] = state;
    }
  }
  return combined;
}

MoverEnd MoverSession::Run(
    const std::string& binary,
    const std::vector<std::pair<std::string, std::string>>& extra,
    const std::vector<std::string>& leading) const {
  auto environment = Drives();
  environment.insert(environment.end(), extra.begin(), extra.end());
  return RunScriptedMover(binary, MainDirectory(), environment, keys_,
                          work_.path(), std::chrono::seconds(20), leading);
}

std::unique_ptr<RunningProgram> MoverSession::Start(
    const std::string& binary) const {
  return StartScriptedMover(binary, MainDirectory(), Drives(), keys_,
                            work_.path());
}

MoverEnd MoverSession::Finish(RunningProgram& program) const {
  return FinishScriptedMover(program, work_.path());
}

MoverEnd RunScriptedMover(
    const std::string& binary, const std::string& main_directory,
    const std::vector<std::pair<std::string, std::string>>& environment,
    const std::vector<std::string>& keys, const std::string& work_directory,
    std::chrono::milliseconds limit, const std::vector<std::string>& leading) {
  auto program = StartScriptedMover(binary, main_directory, environment, keys,
                                    work_directory, limit, leading);
  return FinishScriptedMover(*program, work_directory);
}

std::unique_ptr<RunningProgram> StartScriptedMover(
    const std::string& binary, const std::string& main_directory,
    const std::vector<std::pair<std::string, std::string>>& environment,
    const std::vector<std::string>& keys, const std::string& work_directory,
    std::chrono::milliseconds limit, const std::vector<std::string>& leading) {
  const std::string key_path = work_directory + "/keys";
  const std::string transcript_path = work_directory + "/transcript";
  WriteFile(key_path, ScriptedKeys(keys));
  std::filesystem::remove(transcript_path);
  std::vector<std::string> args = leading;
  args.push_back(key_path);
  args.push_back(transcript_path);
  return std::make_unique<RunningProgram>(
      ProgramSpec{binary, args, main_directory, environment, limit});
}

MoverEnd FinishScriptedMover(RunningProgram& program,
                             const std::string& work_directory) {
  MoverEnd end;
  end.result = program.Wait();
  mover_test::Transcript transcript;
  end.transcript_read =
      mover_test::ReadTranscript(work_directory + "/transcript", &transcript);
  if (end.transcript_read) {
    for (int row = 1; row <= 25; ++row) {
      end.screen_rows.push_back(TrimRight(transcript.last_screen.Row(row)));
    }
    end.keys_left = transcript.keys_left;
  }
  return end;
}

std::vector<std::string> MoverSession::Check(
    const TreeSnapshot& after, const MoverEnd& end,
    const std::optional<InjectedFault>& fault, int error_number,
    bool interrupted) const {
  std::vector<std::string> problems;
  const ProgramResult& result = end.result;
  if (!result.exited) return {"did not exit: " + Describe(result)};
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
        for (std::string& problem : CheckComplete(after)) problems.push_back(problem);
      }
      break;
    case 1:
      if (!screen_has("+ Disk write error") || !fault ||
          (error_number != ENOSPC && fault->function != kRandomFaults)) {
        problems.push_back("exit 1 without a disk that filled");
      }
      break;
    case kScriptCutShort:
      if (!fault && !interrupted) problems.push_back("the script ran out of keys");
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
      } else if (!AllowedStopCodes(*fault, error_number).contains(result.exit_code) &&
                 !(result.exit_code == 5 && FailedOpenCountsAsAbsence(*fault))) {
        problems.push_back("exit " + std::to_string(result.exit_code) +
                           " for " + ErrnoName(error_number) + " on " +
                           fault->function + " " + fault->object);
      }
  }

  // Each file complete in exactly one area directory; a file that was there
  // before may give way only to a complete copy of the one that replaced it.
  // Faults injected at random may come several to a run; then a second
  // failure can keep a stop from tidying after the first, and what must
  // still hold is that no content is lost or damaged.
  const bool several_faults = fault && fault->function == kRandomFaults;
  std::set<std::string> allowed;
  for (const auto& [key, state] : pristine_) allowed.insert(key);
  for (const auto& [name, originals] : original_files_) {
    std::vector<std::pair<std::size_t, std::string>> present;
    for (std::size_t area = 0; area < areas_.size(); ++area) {
      const std::string key = areas_[area].directory + "/" + name;
      allowed.insert(key);
      if (after.contains(key)) present.emplace_back(area, after.at(key).content);
    }
    auto original_in = [&](std::size_t area) -> const std::string* {
      for (const auto& [where, content] : originals) {
        if (where == area) return &content;
      }
      return nullptr;
    };
    for (const auto& [area, content] : present) {
      const int copies = static_cast<int>(std::count_if(
          present.begin(), present.end(),
          [&](const auto& other) { return other.second == content; }));
      const bool known = std::any_of(
          originals.begin(), originals.end(),
          [&](const auto& original) { return original.second == content; });
      if (!known) problems.push_back(name + " in " + areas_[area].directory + " is no file's content");
      if (copies > 1 && !several_faults) {
        problems.push_back(name + " is in " + std::to_string(copies) + " areas");
      }
    }
    for (const auto& [area, content] : originals) {
      const bool kept = std::any_of(present.begin(), present.end(),
                                    [&](const auto& p) { return p.second == content; });
      const bool replaced = std::any_of(
          present.begin(), present.end(), [&](const auto& p) {
            return p.first == area && p.second != content && original_in(area) != nullptr;
          });
      if (!kept && !replaced) {
        problems.push_back(name + " of " + areas_[area].directory +
                           " is lost: neither its old bytes nor a complete copy"
                           " that replaced them are there");
      }
    }
  }
  // A file that a Y replaced may be kept under another name when the stop
  // came at the very end, as its erase failed: its old content, not lost.
  auto replaced_old_content = [&](const std::string& key, const std::string& content) {
    if (stop_number != result.exit_code && !several_faults) return false;
    for (const auto& [name, originals] : original_files_) {
      for (const auto& [area, original] : originals) {
        const std::string own = areas_[area].directory + "/" + name;
        if (key.starts_with(areas_[area].directory + "/") && content == original &&
            !(after.contains(own) && after.at(own).content == original)) {
          return true;
        }
      }
    }
    return false;
  };
  for (const auto& [key, state] : after) {
    if (!allowed.contains(key) && !replaced_old_content(key, state.content)) {
      problems.push_back(key + " was left behind");
    }
  }
  for (const auto& [key, state] : pristine_) {
    const bool moving = std::any_of(
        areas_.begin(), areas_.end(), [&](const MoverArea& area) {
          return key == area.listing || key.starts_with(area.directory + "/");
        });
    if (!moving && !(after.contains(key) && after.at(key) == state)) {
      problems.push_back(key + " changed");
    }
  }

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
      return std::find(here.begin(), here.end(), FileNameOfEntry(entry)) != here.end();
    };
    for (const std::string& line : ReferenceLines(bytes, EndTest::kAfterEachLine)) {
      listed.insert(line);
    }
    if (bytes == area.old_bytes) continue;
    if (auto appended = AppendedLines(area, bytes)) {
      for (const std::string& line : *appended) {
        if (!ReferenceIsEntry(line) || !is_here(line)) {
          problems.push_back(area.listing + " claims a file that did not arrive: " + line);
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
        if (is_here(entry) &&
            std::find(entries->begin(), entries->end(), entry) == entries->end()) {
          problems.push_back(area.listing + " lost the entry of a file still there: " + entry);
        }
      }
      continue;
    }
    problems.push_back(area.listing + " is neither old, appended to, nor rewritten");
  }
  for (const std::string& entry : original_entries_) {
    if (!listed.contains(entry)) problems.push_back("no listing holds " + entry);
  }
  return problems;
}

std::vector<std::string> MoverSession::CheckComplete(
    const TreeSnapshot& after) const {
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    const std::string& key = areas_[i].listing;
    if (!after.contains(key) || after.at(key).content != expected_listings_[i]) {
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
