/*
 * Walks the area file and sorts one listing per record handed to the callback, which prints the
 * area's path before the work starts. A missing listing ends the whole run, so later areas stay
 * unsorted. A listing short of memory or still changing after its tries only gets a message, and
 * the next area follows.
 */
#include "sorter/sort_all_areas.h"

#include <string>
#include <string_view>

#include "bbsdata/area_record.h"
#include "dos/fatal_stop.h"
#include "sorter/sort_listing.h"

namespace sorter {
namespace {

constexpr std::string_view kWorkingOn = " Working on Sffiles.BBS in this dir: ";
constexpr std::string_view kListingNotFound =
    " Error !  Sffiles.BBS not found !\a";
constexpr std::string_view kAreaFileNotFound =
    " Error !  Sffarea.Dat not found !  Are you in the main Sf directory ?\a";
constexpr std::string_view kNotEnoughMemory =
    " Not enough memory to sort Sffiles.BBS in this dir: ";
constexpr std::string_view kKeptChanging =
    " Sffiles.BBS kept changing, left unsorted in this dir: ";

// Both messages report a file that was not found.
[[noreturn]] void StopForMissingFile(console::Console& console,
                                     std::string_view message) {
  console.WriteLine(message);
  dos::StopProgram(0, dos::DosError::kFileNotFound);
}

}  // namespace

void SortAllAreas(dos::DosDisk& disk, console::Console& console,
                  std::pmr::memory_resource* upstream) {
  console.ClearScreen();
  const bbsdata::AreaFileStatus status = dos::CheckIo(
      bbsdata::ReadAreaRecords(disk, [&](const bbsdata::AreaRecord& record) {
        // SortListing appends its file names to this path as it stands and adds no separator.
        const std::string area_path =
            bbsdata::NormaliseAreaPath(record.AreaDirectory);
        console.WriteLine(std::string(kWorkingOn).append(area_path));
        switch (SortListing(disk, area_path, upstream)) {
          // Nothing more is printed: an unchanged listing looks the same on screen as a sorted
          // one.
          case ListingOutcome::kSorted:
          case ListingOutcome::kUnchanged:
            break;
          case ListingOutcome::kNotFound:
            // No break is needed, since the call never returns.
            StopForMissingFile(console, kListingNotFound);
          case ListingOutcome::kOutOfMemory:
            console.WriteLine(std::string(kNotEnoughMemory).append(area_path));
            break;
          case ListingOutcome::kKeptChanging:
            console.WriteLine(std::string(kKeptChanging).append(area_path));
            break;
        }
      }));
  // CheckIo hands this status back as a value, so it is tested here.
  if (status == bbsdata::AreaFileStatus::kNotOpened)
    StopForMissingFile(console, kAreaFileNotFound);
}

}  // namespace sorter
