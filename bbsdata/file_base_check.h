// The file base at a glance: for each active area whether its directory
// and listing are there, and how the listing and the directory's files
// agree. Reads only; changes nothing on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dos/dos_disk.h"

namespace bbsdata {

struct AreaCheck {
  std::uint32_t number = 0;  // the record's place in SFFAREA.DAT, from 1
  std::string AreaName;
  std::string AreaPath;
  // The area's directory on the host, or where it was looked for.
  std::string host_path;
  dos::DosError directory_error = dos::DosError::kOk;  // kOk: it is there
  dos::DosError listing_error = dos::DosError::kOk;    // kOk: it was read
  std::size_t entry_count = 0;
  // Names of entries whose file is not in the directory, as listed.
  std::vector<std::string> missing_files;
  // Host names of the directory's files that no entry names; the listing
  // and the programs' scratch files aside.
  std::vector<std::string> unlisted_files;

  bool reachable() const { return directory_error == dos::DosError::kOk; }
  bool listing_read() const {
    return reachable() && listing_error == dos::DosError::kOk;
  }
};

// A file name (DOS case rule) that the listings of several areas name.
struct FileInSeveralAreas {
  std::string file_name;  // as the first of them lists it
  std::vector<std::uint32_t> area_numbers;
};

struct FileBaseCheck {
  dos::DosError area_file_error = dos::DosError::kOk;  // SFFAREA.DAT
  std::vector<AreaCheck> areas;
  std::vector<FileInSeveralAreas> files_in_several_areas;

  // A missing or unlisted file, a file in several areas, an area whose
  // directory or listing cannot be reached.
  bool FoundProblems() const;
};

// Reads SFFAREA.DAT in the current directory, every active area's listing
// and directory, all with read-only access.
FileBaseCheck CheckFileBase(dos::DosDisk& disk);

}  // namespace bbsdata
