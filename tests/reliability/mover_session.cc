/*
 * Builds a small tree of file areas on two scratch roots, scripts the keys that move files between
 * them, and works out what tree and listings a whole run must leave. Reset arranges all of it, and
 * must be called again before a session is run anew, since a run changes the tree. Run, or Start
 * followed by Finish, hands the keys over in a file and reads the last screen back from a
 * transcript. An area is known by its index in areas_, which original_files_, expected_listings_
 * and the moves share, so the layouts write their areas in the order of the configuration.
 */
#include "tests/reliability/mover_session.h"

#include <algorithm>
#include <filesystem>

#include "tests/mover/transcript.h"
#include "tests/reliability/reference_listing.h"
#include "tests/support/scripted_backend.h"

namespace reliability {
namespace {

using console::Keys;
using console::KeyScript;

const std::string kDoom = EntryLine("DOOM.ZIP", "  12-01-93  Doom, shareware");
const std::string kQuake = EntryLine("QUAKE.ZIP", "  06-22-96  Quake demo");
const std::string kKeen = EntryLine("KEEN.ZIP", "  04-01-91  Commander Keen");
const std::string kEmpty = EntryLine("EMPTY.DAT", "  an empty file");
const std::string kBig = EntryLine("BIG.BIN", "  three blocks and a bit");
const std::string kPkzip = EntryLine("PKZIP.EXE", "  02-01-93  Archiver");
const std::string kArj = EntryLine("ARJ.EXE", "  03-01-93  Another archiver");

// Items count from 1 and must ascend, as the cursor is taken to start on the first and only moves
// down. {3, 4, 5} gives Down Down Space, Down Space, Down Space, Enter.
void Mark(std::vector<std::string>& keys, std::initializer_list<int> items) {
  int at = 1;
  for (int item : items) {
    for (; at < item; ++at) keys.push_back("Down");
    keys.push_back("Space");
  }
  keys.push_back("Enter");
}

// The cursor is taken to start on item 1: item 3 gives Down Down Enter, item 1 just Enter.
void Pick(std::vector<std::string>& keys, int item) {
  for (int i = 1; i < item; ++i) keys.push_back("Down");
  keys.push_back("Enter");
}

// Only the four names below stand for special keys; other strings are typed as they are, which is
// how "y" and "n" answer questions.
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

std::string TrimRight(std::string text) {
  // For a blank row find_last_not_of gives npos, which plus 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

MoverSession::MoverSession(const std::string& disk_parent,
                           const std::string& shm_parent, MoverLayout layout)
    : disk_(disk_parent), shm_(shm_parent), layout_(layout) {
  Reset();
}

std::string MoverSession::MainDirectory() const {
  return disk_.path() + "/c/SF";
}

// Drive C: is a subdirectory of its root, drive D: the root itself; so C:\FILES has the key
// disk/c/FILES, and D:\UPLOADS the key shm/UPLOADS.
std::vector<std::pair<std::string, std::string>> MoverSession::Drives() const {
  return {{"DOS_DRIVE_C", disk_.path() + "/c"}, {"DOS_DRIVE_D", shm_.path()}};
}

// The substr keeps the slash after the prefix: "disk/c/SF" becomes the disk root plus "/c/SF". A
// key without "disk/" is taken to start with "shm".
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
  // Seeds start a thousand apart per area, so files of one name differ between areas: A.ZIP of the
  // overwrite layout gets 1 * 31 + 15000 = 15031 in Games and 2001 * 31 + 300 = 62331 in Uploads.
  // The checks tell the copies apart by content alone.
  int seed = static_cast<int>(areas_.size()) * 1000;
  for (const auto& [name, size] : sizes) {
    const std::string content =
        FileContent(++seed * 31 + static_cast<int>(size), size);
    // The area is not in areas_ yet, so its size is the index this area is about to take.
    original_files_[name].emplace_back(areas_.size(), content);
    WriteFile(host + "/" + name, content);
  }
  MoverArea area;
  area.directory = key;
  area.listing = key + "/" + listing_name;
  area.old_bytes = listing_bytes;
  ReferenceSplit split = SplitListing(listing_bytes, EndTest::kAfterEachLine);
  // A rewritten listing keeps 80 characters of a line, and the check for a rewrite compares
  // against these headers.
  for (std::string& header : split.headers)
    area.headers.push_back(header.substr(0, 80));
  area.entries = split.entries;
  original_entries_.insert(original_entries_.end(), area.entries.begin(),
                           area.entries.end());
  areas_.push_back(std::move(area));
}

void MoverSession::Reset() {
  for (const ScratchDir* root : {&disk_, &shm_}) {
    // The roots are made again under the same paths, so the drives stay valid from run to run.
    RemoveTree(root->path());
    MakeDirectories(root->path());
  }
  keys_.clear();
  // The areas must be empty before a layout is written, or the new ones would not count from index
  // 0.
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
  // Taken last, when the layout is complete: a listing missing from this snapshot would later be
  // reported as left behind.
  pristine_ = Snapshot();
}

void MoverSession::WriteConfiguration() {
  const std::string main = MainDirectory();
  WriteGreetingFiles(main, "C:\\SF\\CONFIG\\", main + "/CONFIG");
  // The order here sets the numbers that Pick chooses, 1 to 3, and must match the order of the
  // WriteArea calls, indices 0 to 2.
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
            JoinLines({"Games of the month", kDoom, kQuake, "-- more --", kKeen,
                       kEmpty, kBig}),
            {{"DOOM.ZIP", 30},
             {"QUAKE.ZIP", 25000},
             {"KEEN.ZIP", 10000},
             {"EMPTY.DAT", 0},
             {"BIG.BIN", 30001}});
  // The listing's name is in lower case on the host, and the mover must append to this very file
  // for the session to count as complete.
  WriteArea("disk/c/FILES/UTILS", "sffiles.bbs",
            JoinLines({"Utilities", kPkzip}), {{"PKZIP.EXE", 400}});
  // The last line has no line end; the expected listing below has one put in before the first
  // appended entry.
  WriteArea("shm/UPLOADS", "SFFILES.BBS", "Uploads\r\n" + kArj,
            {{"ARJ.EXE", 500}});
  keys_.push_back("Enter");
  Pick(keys_, 1);
  Mark(keys_, {1, 2});
  Pick(keys_, 2);
  keys_.push_back("y");
  // Entries already moved still hold places 1 and 2 in the list, so KEEN is the third item.
  Mark(keys_, {3, 4, 5});
  Pick(keys_, 3);
  keys_.insert(keys_.end(), {"n", "n"});
  ExpectMoved({{"DOOM.ZIP", 1},
               {"QUAKE.ZIP", 1},
               {"KEEN.ZIP", 2},
               {"EMPTY.DAT", 2},
               {"BIG.BIN", 2}});
  // One listing per area, in the order of areas_. In Games the two header lines remain, though
  // entries stood between them.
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
    // Numbers from 100 to 149 give every name the same length, eight characters before the dot.
    const std::string name = "LARGE" + std::to_string(100 + i) + ".BIN";
    entries.push_back(EntryLine(name, "  a megabyte"));
    // Each file is one byte longer than the one before, from 262144 to 262193, so no two have the
    // same size.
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
  // Old and new entries of one name differ in their text, so the listings show which of them
  // stayed.
  const std::string a_new = EntryLine("A.ZIP", "  the new A");
  const std::string b_new = EntryLine("B.ZIP", "  the new B");
  const std::string c_new = EntryLine("C.ZIP", "  C");
  const std::string a_old = EntryLine("A.ZIP", "  the old A");
  const std::string b_old = EntryLine("B.ZIP", "  the old B");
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
  // The first two answers are for A and B; C meets no file of its name and raises no question. The
  // last two leave the area and end the run.
  keys_.insert(keys_.end(), {"y", "n", "n", "n"});
  ExpectMoved({{"A.ZIP", 2}, {"C.ZIP", 2}});
  // Games was written first, so index 1 is the copy in Uploads, the one that stays when the answer
  // is no.
  expected_files_[areas_[2].directory + "/B.ZIP"] =
      original_files_["B.ZIP"][1].second;
  // Replacing A's file leaves its old entry in place, so Uploads lists A.ZIP twice.
  expected_listings_ = {JoinLines({"Games", b_new}), JoinLines({"Utilities"}),
                        JoinLines({"Uploads", a_old, b_old, a_new, c_new})};
}

void MoverSession::ExpectMoved(
    const std::map<std::string, std::size_t>& moves) {
  for (const auto& [name, originals] : original_files_) {
    for (const auto& [area, content] : originals) {
      expected_files_[areas_[area].directory + "/" + name] = content;
    }
  }
  // A moved file takes its new place after every file that stays, so that
  // it replaces a file of its name there.
  for (const auto& [name, to] : moves) {
    // A file moves from the first area written that holds its name; at() throws for a name that no
    // area has.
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
    // Qualified, because the plain name would find this member function instead of the one that
    // takes a root.
    for (auto& [key, state] : reliability::Snapshot(root)) {
      combined[prefix + key] = state;
    }
  }
  return combined;
}

// The caller's variables follow the drives, and the leading arguments go before the key file, so a
// wrapper such as fiu-run can be the binary with the mover among its arguments.
MoverEnd MoverSession::Run(
    const std::string& binary,
    const std::vector<std::pair<std::string, std::string>>& extra,
    const std::vector<std::string>& leading) const {
  auto environment = Drives();
  environment.insert(environment.end(), extra.begin(), extra.end());
  return RunScriptedMover(binary, MainDirectory(), environment, keys_,
                          work_.path(), std::chrono::seconds(20), leading);
}

// Returns while the program may still be running, so that a caller can act on it before passing it
// to Finish.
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
  // Without this, a run that ends before writing a transcript would be judged by the screen of the
  // run before.
  std::filesystem::remove(transcript_path);
  std::vector<std::string> args = leading;
  args.push_back(key_path);
  args.push_back(transcript_path);
  return std::make_unique<RunningProgram>(
      ProgramLaunch{binary, args, main_directory, environment, limit});
}

MoverEnd FinishScriptedMover(RunningProgram& program,
                             const std::string& work_directory) {
  MoverEnd end;
  // The wait comes first, as the transcript can be relied on only once the program has ended.
  end.result = program.Wait();
  mover_test::Transcript transcript;
  end.transcript_read =
      mover_test::ReadTranscript(work_directory + "/transcript", &transcript);
  // With no readable transcript the screen stays empty, and a check that looks for a message on it
  // finds none.
  if (end.transcript_read) {
    for (int row = 1; row <= 25; ++row) {
      // Rows count from 1. Trimming leaves a row at 80 characters only when its last column is
      // filled, which is how the checks recognise text that runs on into the next row.
      end.screen_rows.push_back(TrimRight(transcript.last_screen.Row(row)));
    }
    end.keys_left = transcript.keys_left;
  }
  return end;
}

}  // namespace reliability
