/*
 * Builds sample trees whose listings come with their expected sorted bytes, and judges a finished
 * sorter run against them. CheckSorterRun starts from the output: the number of working lines
 * tells how far the run got, the exit code and last line how it ended. From these it derives a
 * StopPoint, which settles for each area whether its listing must be old, must be sorted or may be
 * either. The rest of the tree must match the earlier snapshot. This holds only while tree.areas
 * stands in the order in which the sorter visits the areas.
 */
#include "tests/reliability/sorter_invariants.h"

#include <sys/stat.h>

#include <algorithm>
#include <random>

#include "tests/reliability/bbs_tree.h"
#include "tests/reliability/reference_listing.h"

namespace reliability {
namespace {

constexpr std::string_view kWorkingOn = " Working on Sffiles.BBS in this dir: ";
// The bell character is part of the line: ClassifyEnd and SorterOutcome compare the whole last
// line with these messages, while kWorkingOn is only a prefix with the directory after it.
constexpr std::string_view kListingNotFound =
    " Error !  Sffiles.BBS not found !\a";
constexpr std::string_view kAreaFileNotFound =
    " Error !  Sffarea.Dat not found !  Are you in the main Sf directory ?\a";

// Writes an area's listing and the files it names; returns its area entry.
SorterArea WriteArea(const std::string& root, const std::string& directory,
                     const std::string& listing_name, std::string bytes) {
  MakeDirectories(root + "/" + directory);
  SorterArea area;
  area.listing = directory + "/" + listing_name;
  area.scratch = directory + "/sffiles.tmp";
  WriteFile(root + "/" + area.listing, bytes);
  const std::vector<std::string> lines =
      ReferenceLines(bytes, EndTest::kBeforeEachLine);
  // The sorter never opens the files; a few stand there for realism.
  constexpr std::size_t kMostFilesWritten = 20;
  for (const std::string& line : lines) {
    // The limit is on the listing's lines, not on files written: a listing of more than 20 lines
    // gets no files at all, which keeps the large area cheap to copy for every run.
    if (!ReferenceIsEntry(line) || lines.size() > kMostFilesWritten) continue;
    // The name fills the first 14 characters of an entry, padded with spaces that must not end up
    // in the file's name.
    std::string name = line.substr(0, 14);
    name.erase(name.find_last_not_of(' ') + 1);
    WriteFile(root + "/" + directory + "/" + name,
              FileContent(static_cast<int>(line.size()), 100));
  }
  area.old_bytes = std::move(bytes);
  // Computed from area.old_bytes because bytes has just been moved from.
  area.sorted_bytes = ReferenceSortedListing(area.old_bytes);
  return area;
}

// The file numbers run from first to first + 4999 in random order, so ranges overlap and a name
// may come twice.
std::string Entries(int first, int count, std::mt19937& random) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    lines += EntryLine(FileName(first + static_cast<int>(random() % 5000)),
                       " uploaded " + std::to_string(random() % 1000)) +
             "\r\n";
  }
  return lines;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// kMessage is a stop with exit code 0 and one of the two not-found messages; kOther is an end that
// fits no known pattern and is always reported as a problem.
enum class RunEnd { kComplete, kMessage, kCtrlBreak, kFatalStop, kOther };

RunEnd ClassifyEnd(const ProgramResult& result, std::size_t area_count,
                   std::size_t working) {
  std::vector<std::string> lines = OutputLines(result.output);
  const std::string last = lines.empty() ? "" : lines.back();
  // "^C" stands at the cursor: on a line of its own between listings, or
  // after an area's line when the break came before its line end.
  if (result.exit_code == 255 && last.ends_with("^C"))
    return RunEnd::kCtrlBreak;
  if (result.exit_code == 0) {
    if (last == kListingNotFound || last == kAreaFileNotFound) {
      return RunEnd::kMessage;
    }
    // Exit code 0 alone is not enough: with six areas and five working lines the run ended early
    // without saying why, which gives kOther.
    if (working == area_count &&
        (area_count == 0 || StartsWith(last, kWorkingOn))) {
      return RunEnd::kComplete;
    }
    return RunEnd::kOther;
  }
  // The stop writes at the cursor: after a console write that failed
  // mid-line, the message follows that line's text.
  auto number = RuntimeErrorNumberInRow(last);
  // The number in the message and the exit code must agree, or the end counts as kOther.
  if (number && *number == result.exit_code) return RunEnd::kFatalStop;
  return RunEnd::kOther;
}

std::size_t CountWorkingLines(const ProgramResult& result) {
  std::size_t working = 0;
  for (const std::string& line : OutputLines(result.output)) {
    if (StartsWith(line, kWorkingOn)) ++working;
  }
  return working;
}

}  // namespace

SorterTree WriteSampleSorterTree(const std::string& root) {
  SorterTree tree;
  tree.main_directory = "c/BBS";
  tree.drives = {{'C', "c"}, {'D', "d"}};
  MakeDirectories(root + "/c/BBS");
  // The fixed seed gives the same sequence for every tree, so a failure at a given call can be met
  // again.
  std::mt19937 random(7);
  const std::string long_entry =
      EntryLine("LONGLINE.TXT", " " + std::string(300, 'x'));
  const std::string long_header(100, '=');
  // Six entries with headers among them, so this listing is rewritten: the header of 100
  // characters is cut to 80 and the long entry to 255.
  tree.areas.push_back(WriteArea(root, "c/FILES/GAMES", "SFFILES.BBS",
                                 "Games for DOS\r\n" + Entries(0, 3, random) +
                                     long_header + "\r\n" + long_entry +
                                     "\r\n" + Entries(10, 2, random)));
  // The sorted version drops the mark and the text after it, as reading ends there.
  tree.areas.push_back(
      WriteArea(root, "c/FILES/UTILS", "sffiles.bbs",
                Entries(20, 5, random) + "\x1a" + "after the mark\r\n"));
  // Two entries and one more make three, below the four that cause a rewrite, so the old and the
  // sorted bytes are the same.
  tree.areas.push_back(WriteArea(root, "c/FILES/SMALL", "sffiles.bbs",
                                 Entries(30, 2, random) +
                                     "a header between\r\n" +
                                     Entries(40, 1, random)));
  // A bare CR ends the first header, while the LF inside the second one stays part of its text.
  // The last entry has no line end and gains one when sorted. The mode set below lets
  // CheckAreaListing see whether a rewrite keeps the permission bits.
  tree.areas.push_back(WriteArea(
      root, "d/UPLOADS", "SFFILES.BBS",
      "New uploads\rsecond header\n still the second\r\n" +
          Entries(50, 6, random) + EntryLine("LASTLINE.ZIP", " no line end")));
  ::chmod((root + "/d/UPLOADS/SFFILES.BBS").c_str(), 0640);
  tree.areas.push_back(WriteArea(root, "c/FILES/EMPTY", "SFFILES.BBS", ""));
  // More than one buffer of text each way: reads and writes fail mid-file.
  tree.areas.push_back(
      WriteArea(root, "c/FILES/LARGE", "SFFILES.BBS",
                "A large area\r\n" + Entries(60, 3000, random)));
  MakeDirectories(root + "/c/FILES/OLD");
  // The records must keep the order of tree.areas, because an area's index is compared with the
  // count of working lines. "Old stuff" has no SorterArea and no listing: a complete run shows six
  // working lines for these seven records.
  WriteFile(root + "/c/BBS/SFFAREA.DAT",
            AreaFileBytes({{"Games", "C:\\FILES\\GAMES\\"},
                           {"Old stuff", "C:\\FILES\\OLD\\", 1},
                           {"Utilities", "C:\\files\\utils"},
                           {"Small", "\\FILES\\SMALL\\"},
                           {"Uploads", "D:\\UPLOADS\\"},
                           {"Empty", "C:\\FILES\\EMPTY\\"},
                           {"Large", "C:\\FILES\\LARGE\\"}}));
  return tree;
}

// With fewer than four entries per area the sorted bytes equal the old ones, and a run over the
// tree changes no listing.
SorterTree WriteManyAreaTree(const std::string& root, int area_count,
                             int entries) {
  SorterTree tree;
  tree.main_directory = "c/BBS";
  tree.drives = {{'C', "c"}};
  MakeDirectories(root + "/c/BBS");
  std::mt19937 random(11);
  std::vector<AreaSetup> records;
  for (int i = 0; i < area_count; ++i) {
    const std::string name = "AREA" + std::to_string(i);
    std::string bytes = "Area " + std::to_string(i) + "\r\n";
    for (int e = 0; e < entries; ++e) {
      bytes += EntryLine(FileName(static_cast<int>(random() % 100000)),
                         " file " + std::to_string(random())) +
               "\r\n";
    }
    MakeDirectories(root + "/c/" + name);
    SorterArea area;
    area.listing = "c/" + name + "/SFFILES.BBS";
    area.scratch = "c/" + name + "/sffiles.tmp";
    WriteFile(root + "/" + area.listing, bytes);
    area.old_bytes = std::move(bytes);
    area.sorted_bytes = ReferenceSortedListing(area.old_bytes);
    tree.areas.push_back(std::move(area));
    records.push_back({name, "C:\\" + name + "\\"});
  }
  WriteFile(root + "/c/BBS/SFFAREA.DAT", AreaFileBytes(records));
  return tree;
}

// The drives are kept relative to the root, so one SorterTree serves the pristine tree and each
// copy: with root /t/run, drive C becomes DOS_DRIVE_C=/t/run/c.
std::vector<std::pair<std::string, std::string>> DriveEnvironment(
    const SorterTree& tree, const std::string& root) {
  std::vector<std::pair<std::string, std::string>> environment;
  for (const auto& [letter, relative] : tree.drives) {
    environment.emplace_back(std::string("DOS_DRIVE_") + letter,
                             root + "/" + relative);
  }
  return environment;
}

namespace {

// Appends problems to all.
void Collect(std::vector<std::string>& all, std::vector<std::string> problems) {
  for (std::string& problem : problems) all.push_back(std::move(problem));
}

// The way the run ended is one the fault, or its absence, allows.
std::vector<std::string> CheckRunEnd(const ProgramResult& result, RunEnd end,
                                     const std::optional<InjectedFault>& fault,
                                     int error_number, bool interrupted) {
  std::vector<std::string> problems;
  if (end == RunEnd::kOther) {
    problems.push_back("unexpected end: " + Describe(result) + ", output [" +
                       result.output + "]");
  }
  if (end == RunEnd::kCtrlBreak && !interrupted) {
    problems.push_back("Ctrl-Break stop without a signal");
  }
  if (end == RunEnd::kFatalStop) {
    // Holds for an interrupted run too: a signal explains a Ctrl-Break stop but not a runtime
    // error.
    if (!fault) {
      problems.push_back("fatal stop with no fault injected: " + result.output);
    } else if (!AllowedStopCodes(*fault, error_number)
                    .contains(result.exit_code)) {
      problems.push_back("exit " + std::to_string(result.exit_code) + " for " +
                         ErrnoName(error_number) + " on " + fault->function +
                         " " + fault->object);
    }
  }
  // With a fault injected, a complete run and a message stop both pass here; whether the listings
  // fit that end is left to CheckAreaListing.
  if (!fault && !interrupted && end != RunEnd::kComplete) {
    problems.push_back("a run without a fault did not complete");
  }
  return problems;
}

// Where the run stopped among the areas: the area worked on when it ended,
// counted from 0 (-1 before any), and whether a Ctrl-Break came before the
// line end of that area's line, so that the area was never begun.
struct StopPoint {
  RunEnd end;
  long area;
  bool break_after_area_line;
};

// One area's listing is its old bytes or sorted, sorted when the run passed
// it, old when the run never reached it, with its permission bits, and
// without a scratch file unless a stop came while it was sorted.
std::vector<std::string> CheckAreaListing(const SorterArea& area, long index,
                                          const TreeSnapshot& before,
                                          const TreeSnapshot& after,
                                          const StopPoint& stop) {
  auto it = after.find(area.listing);
  if (it == after.end()) return {area.listing + " is gone"};
  std::vector<std::string> problems;
  // Both can be true at once, as for a listing with three entries or fewer; such an area passes
  // whichever state is asked for.
  const bool is_old = it->second.content == area.old_bytes;
  const bool is_sorted = it->second.content == area.sorted_bytes;
  if (!is_old && !is_sorted) {
    problems.push_back(area.listing + " is neither its old bytes nor sorted");
  }
  if (it->second.permissions != before.at(area.listing).permissions) {
    problems.push_back(area.listing + " lost its permission bits");
  }
  // With three working lines stop.area is 2: areas 0 and 1 must be sorted and areas from 3 on must
  // be old. Area 2 must be sorted after a complete run or a break that came after its line end;
  // after a fatal or message stop it may be in either state.
  const bool must_be_sorted =
      index < stop.area ||
      (index == stop.area &&
       (stop.end == RunEnd::kComplete ||
        (stop.end == RunEnd::kCtrlBreak && !stop.break_after_area_line)));
  if (must_be_sorted && !is_sorted) {
    problems.push_back(area.listing + " was passed but is not sorted");
  }
  const bool must_be_old =
      index > stop.area || (index == stop.area && stop.break_after_area_line);
  if (must_be_old && !is_old) {
    problems.push_back(area.listing + " was touched after the run ended");
  }
  // Only a fatal stop may leave a scratch file, and only in the area being worked on; a Ctrl-Break
  // has to clean up first.
  const bool scratch_allowed =
      stop.end == RunEnd::kFatalStop && index == stop.area;
  if (after.contains(area.scratch) && !scratch_allowed) {
    problems.push_back(area.scratch + " was left behind");
  }
  return problems;
}

// Nothing but the listings and their scratch files changed.
std::vector<std::string> CheckOutsideListings(const SorterTree& tree,
                                              const TreeSnapshot& before,
                                              const TreeSnapshot& after) {
  // Works on copies, from which the listings and scratch names are erased on both sides, so that a
  // file added, removed or changed anywhere else shows up as a difference.
  TreeSnapshot before_rest = before;
  TreeSnapshot after_rest = after;
  for (const SorterArea& area : tree.areas) {
    for (TreeSnapshot* snapshot : {&before_rest, &after_rest}) {
      snapshot->erase(area.listing);
      snapshot->erase(area.scratch);
    }
  }
  std::vector<std::string> problems;
  for (const std::string& difference : Differences(before_rest, after_rest)) {
    problems.push_back("outside the listings: " + difference);
  }
  return problems;
}

}  // namespace

std::vector<std::string> CheckSorterRun(
    const SorterTree& tree, const TreeSnapshot& before,
    const TreeSnapshot& after, const ProgramResult& result,
    const std::optional<InjectedFault>& fault, int error_number,
    bool interrupted) {
  // A run ended by a signal or by the limit has no exit code to classify, so its tree is not
  // examined.
  if (!result.exited) return {"did not exit: " + Describe(result)};
  const std::size_t working = CountWorkingLines(result);
  const RunEnd end = ClassifyEnd(result, tree.areas.size(), working);
  std::vector<std::string> problems =
      CheckRunEnd(result, end, fault, error_number, interrupted);

  const std::vector<std::string> lines = OutputLines(result.output);
  // Without a working line the area is -1, so every index lies beyond it and each listing must
  // still hold its old bytes. A last line that is more than a bare "^C" means the break came while
  // the cursor still stood on the area's line.
  const StopPoint stop{
      end, static_cast<long>(working) - 1,
      end == RunEnd::kCtrlBreak && !lines.empty() && lines.back() != "^C"};
  for (std::size_t i = 0; i < tree.areas.size(); ++i) {
    Collect(problems, CheckAreaListing(tree.areas[i], static_cast<long>(i),
                                       before, after, stop));
  }
  Collect(problems, CheckOutsideListings(tree, before, after));
  return problems;
}

// Gives the label under which a run is tallied and passes no judgement: exit code 0 without a
// not-found message counts as complete here, even where ClassifyEnd would find working lines
// missing.
std::string SorterOutcome(const ProgramResult& result) {
  if (!result.exited) return Describe(result);
  std::vector<std::string> lines = OutputLines(result.output);
  const std::string last = lines.empty() ? "" : lines.back();
  if (result.exit_code == 0) {
    return last == kListingNotFound || last == kAreaFileNotFound
               ? "message stop"
               : "complete";
  }
  if (result.exit_code == 255) return "ctrl-break";
  return "exit " + std::to_string(result.exit_code);
}

}  // namespace reliability
