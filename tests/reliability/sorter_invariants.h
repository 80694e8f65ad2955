// A sample BBS for the sorter and what must hold after any run over it:
// every listing its old bytes or its sorted version, the areas before the
// stop sorted and those after it untouched, nothing else changed, and the
// end the run's failure calls for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/reliability/fault_run.h"
#include "tests/reliability/program_run.h"
#include "tests/reliability/tree_snapshot.h"

namespace reliability {

struct SorterArea {
  std::string listing;  // relative to the tree's root
  std::string scratch;  // where its sffiles.tmp would stand
  std::string old_bytes;
  std::string sorted_bytes;
};

// The tree as the sorter's run will meet it: a main directory with the
// area file, the drives' roots, and the active areas in record order.
struct SorterTree {
  std::string main_directory;                        // relative to the root
  std::vector<std::pair<char, std::string>> drives;  // letter, relative root
  std::vector<SorterArea> areas;
};

// Six areas: listings in upper and lower case, header lines among the
// entries, lines of 300 and 100 characters, a byte 26 mark, a listing of
// three entries, an inactive area, a directory recorded in another case and
// without its backslash, and one on a second drive.
SorterTree WriteSampleSorterTree(const std::string& root);

// Many areas with listings of `entries` entries each, for the signal runs.
SorterTree WriteManyAreaTree(const std::string& root, int area_count,
                             int entries);

// The environment that maps the tree's drives.
std::vector<std::pair<std::string, std::string>> DriveEnvironment(
    const SorterTree& tree, const std::string& root);

// Every broken invariant, in words; empty when the run ended well. fault is
// what the shim failed (nullopt: nothing); interrupted: Ctrl-Break was sent.
std::vector<std::string> CheckSorterRun(
    const SorterTree& tree, const TreeSnapshot& before,
    const TreeSnapshot& after, const ProgramResult& result,
    const std::optional<InjectedFault>& fault, int error_number,
    bool interrupted);

// "exit 161", "exit 0 message", "complete", "ctrl-break"...
std::string SorterOutcome(const ProgramResult& result);

}  // namespace reliability
