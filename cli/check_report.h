// The --check report: the drive table, each active area's directory,
// listing and files, the files listed in several areas, and a summary line.
#pragma once

#include <string>

#include "bbsdata/file_base_check.h"
#include "dos/dos_disk.h"

namespace cli {

struct CheckReport {
  // Checks the file base on disk (read-only) and writes the report.
  static CheckReport Of(dos::DosDisk& disk);

  std::string text;  // UTF-8 lines ended by "\n"
  bool found_problems = false;
};

// The report of a check made on disk with its drives.
std::string CheckReportText(const dos::DosDisk& disk,
                            const bbsdata::FileBaseCheck& check);

}  // namespace cli
