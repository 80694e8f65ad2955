/*
 * Turns the result of a file base check into the text that --check prints. CheckReport::Of runs
 * the check once and hands its result to CheckReportText, which passes one growing string through
 * the Append functions, section by section, and ends with the summary. Names and paths held in
 * code page 437 are converted as they are appended, while host paths go in unchanged. An error on
 * the area file ends the report after the drive table.
 */
#include "cli/check_report.h"

#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "dos/drive_origin.h"

namespace cli {
namespace {

// The number follows the words in every case, so errors that share "cannot be read" can still be
// told apart.
std::string DosErrorText(dos::DosError error) {
  std::string text;
  switch (error) {
    case dos::DosError::kFileNotFound:
      text = "not found";
      break;
    case dos::DosError::kPathNotFound:
      text = "path not found";
      break;
    case dos::DosError::kInvalidDrive:
      text = "invalid drive";
      break;
    case dos::DosError::kAccessDenied:
      text = "access denied";
      break;
    default:
      text = "cannot be read";
      break;
  }
  return text + " (DOS error " + std::to_string(dos::DosErrorNumber(error)) +
         ")";
}

// Only a count of 1 takes the singular: 0 gives "0 entries", 1 gives "1 entry".
std::string Plural(std::size_t count, std::string_view one,
                   std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

void AppendDriveTable(const dos::DosDisk& disk, std::string& text) {
  const dos::DriveTable& drives = disk.drives();
  text += "Drives:\n";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // Letters without a root get no line, and the dereference of Root below relies on this check.
    if (!drives.Root(letter)) continue;
    // The braces make a string of two characters, "C:". With parentheses the letter would be taken
    // as a repeat count of colons.
    text += "  " + std::string{letter, ':'} + "  " + *drives.Root(letter) +
            "  (" + dos::DescribeDriveOrigin(letter, drives.Origin(letter)) +
            ")\n";
  }
  text +=
      "Current directory: " + console::Cp437ToUtf8(disk.CurrentDirectory()) +
      "\n";
}

void AppendNames(std::string_view label, const std::vector<std::string>& names,
                 bool cp437, std::string& text) {
  // Without names even the label is left out, so an area with nothing missing has no such line.
  if (names.empty()) return;
  text += "  " + std::string(label);
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? " " : ", ") +
            (cp437 ? console::Cp437ToUtf8(names[i]) : names[i]);
  }
  text += "\n";
}

// Goes only as far as the check got: an unreachable area ends after its host path, an unread
// listing after its error, and the file names come only when both steps worked.
void AppendArea(const bbsdata::AreaCheck& area, std::string& text) {
  text += "\nArea " + std::to_string(area.number) + ": " +
          console::Cp437ToUtf8(area.AreaName) + "\n";
  text += "  DOS path:  " + console::Cp437ToUtf8(area.AreaPath) + "\n";
  if (!area.reachable()) {
    // An empty host path is shown as "none", so that the error does not follow a blank.
    text += "  host path: " +
            (area.host_path.empty() ? std::string("none") : area.host_path) +
            ": " + DosErrorText(area.directory_error) + "\n";
    return;
  }
  text += "  host path: " + area.host_path + "\n";
  if (!area.listing_read()) {
    text +=
        "  listing:   SFFILES.BBS " + DosErrorText(area.listing_error) + "\n";
    return;
  }
  text += "  listing:   SFFILES.BBS, " +
          Plural(area.entry_count, "entry", "entries") + "\n";
  AppendNames("missing files:", area.missing_files, true, text);
  AppendNames("unlisted files:", area.unlisted_files, false, text);
}

void AppendFilesInSeveralAreas(const bbsdata::FileBaseCheck& check,
                               std::string& text) {
  if (check.files_in_several_areas.empty()) return;
  text += "\nFiles listed in more than one area:\n";
  for (const bbsdata::FileInSeveralAreas& file : check.files_in_several_areas) {
    text += "  " + console::Cp437ToUtf8(file.file_name) + ": areas";
    for (std::size_t i = 0; i < file.area_numbers.size(); ++i) {
      // The first number follows a space and later ones a comma, so areas 2 and 5 read ": areas 2,
      // 5".
      text += (i == 0 ? " " : ", ") + std::to_string(file.area_numbers[i]);
    }
    text += "\n";
  }
}

// Adds up the areas and names only the kinds of problem that occurred. Three areas with 40
// entries, one of them unreachable, and two missing files give "3 active areas, 40 entries: 1 area
// not reachable, 2 files missing."
std::string SummaryLine(const bbsdata::FileBaseCheck& check) {
  std::size_t entries = 0, missing = 0, unlisted = 0, unreachable = 0,
              no_listing = 0;
  for (const bbsdata::AreaCheck& area : check.areas) {
    entries += area.entry_count;
    missing += area.missing_files.size();
    unlisted += area.unlisted_files.size();
    // An unreachable area is not counted again as an unread listing, so each area adds to at most
    // one of these two counts.
    if (!area.reachable()) {
      ++unreachable;
    } else if (!area.listing_read()) {
      ++no_listing;
    }
  }
  std::string line = Plural(check.areas.size(), "active area", "active areas") +
                     ", " + Plural(entries, "entry", "entries") + ": ";
  // The same FoundProblems call fills CheckReport::found_problems, so "nothing wrong" and the exit
  // code of --check agree.
  if (!check.FoundProblems()) return line + "nothing wrong.\n";
  std::vector<std::string> problems;
  if (unreachable > 0) {
    problems.push_back(Plural(unreachable, "area", "areas") + " not reachable");
  }
  if (no_listing > 0) {
    problems.push_back(Plural(no_listing, "listing", "listings") + " not read");
  }
  if (missing > 0)
    problems.push_back(Plural(missing, "file", "files") + " missing");
  if (unlisted > 0) {
    problems.push_back(Plural(unlisted, "file", "files") + " not listed");
  }
  if (!check.files_in_several_areas.empty()) {
    problems.push_back(
        Plural(check.files_in_several_areas.size(), "file", "files") +
        " listed in more than one area");
  }
  for (std::size_t i = 0; i < problems.size(); ++i) {
    line += (i == 0 ? "" : ", ") + problems[i];
  }
  return line + ".\n";
}

}  // namespace

std::string CheckReportText(const dos::DosDisk& disk,
                            const bbsdata::FileBaseCheck& check) {
  std::string text;
  AppendDriveTable(disk, text);
  // Without the area file there are no areas to report or sum up, so the host path that was tried
  // and the advice below take the place of the other sections.
  if (check.area_file_error != dos::DosError::kOk) {
    text += "\nSFFAREA.DAT in " +
            console::Cp437ToUtf8(disk.CurrentDirectory()) + " (" +
            disk.HostPathLookedFor("sffarea.dat") +
            "): " + DosErrorText(check.area_file_error) + "\n";
    text += "No file areas: start the check in the BBS main directory.\n";
    return text;
  }
  for (const bbsdata::AreaCheck& area : check.areas) AppendArea(area, text);
  AppendFilesInSeveralAreas(check, text);
  text += "\n" + SummaryLine(check);
  return text;
}

CheckReport CheckReport::Of(dos::DosDisk& disk) {
  const bbsdata::FileBaseCheck check = bbsdata::CheckFileBase(disk);
  return CheckReport{CheckReportText(disk, check), check.FoundProblems()};
}

}  // namespace cli
