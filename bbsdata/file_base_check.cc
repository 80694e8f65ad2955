/*
 * Checks the file base by comparing, area by area, what the listing names with what the directory
 * holds. CheckFileBase loads the area file whole and runs CheckArea on each active record;
 * CheckArea stores failures in its result instead of returning them, so one unreachable area does
 * not stop the rest. The entry names of each area are also collected and, after the last area,
 * searched for names that several areas share. FoundProblems then reduces the finished result to a
 * yes or no.
 */
#include "bbsdata/file_base_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <utility>

#include "bbsdata/area_record.h"
#include "bbsdata/listing.h"

namespace bbsdata {
namespace {

constexpr std::string_view kAreaFileName = "sffarea.dat";
constexpr std::string_view kSorterScratchName = "sffiles.tmp";
constexpr std::string_view kSetAsideSuffix = ".travik-replaced";

// Changes a to z alone and leaves other bytes as they are, so the result does not depend on the
// locale.
std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string WithoutTrailingBlanks(std::string_view name) {
  // For a name of blanks only, find_last_not_of gives npos, and the result is empty;
  // IsPlainFileName later refuses it, so the entry counts as missing.
  const std::size_t end = name.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view()
                                                   : name.substr(0, end + 1));
}

// A name that can only name a file of the area's own directory.
bool IsPlainFileName(std::string_view name) {
  // The name is appended to the area's path, where a separator, a drive colon or ".." could lead
  // to another directory.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("\\/:") == std::string_view::npos;
}

// Files the programs themselves leave or make in an area's directory: the
// listing's and a copy's scratch files (a leading dot, which no DOS name
// has), the sorter's sffiles.tmp, and an old file a replacing move set
// aside.
bool IsProgramsOwnFile(const std::string& host_name) {
  // The sorter's name is compared without regard to case, the set-aside suffix exactly as written.
  return host_name.starts_with('.') ||
         AsciiUpper(host_name) == AsciiUpper(kSorterScratchName) ||
         host_name.ends_with(kSetAsideSuffix);
}

std::string HostBaseName(const std::string& host_path) {
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole string comes
  // back.
  return host_path.substr(host_path.find_last_of('/') + 1);
}

dos::DosResult<std::string> ReadWholeFile(dos::DosDisk& disk,
                                          std::string_view path) {
  dos::DosResult<dos::TextReader> opened = disk.OpenTextForReading(path);
  if (!opened.ok()) return opened.error();
  std::string bytes;
  for (;;) {
    const dos::DosResult<std::string_view> buffered = opened.value().Buffered();
    if (!buffered.ok()) return buffered.error();
    if (buffered.value().empty()) break;
    // The bytes are copied before Consume, because the view points into the reader's buffer.
    bytes.append(buffered.value());
    opened.value().Consume(buffered.value().size());
  }
  static_cast<void>(opened.value().Close());
  return bytes;
}

// The entries' file names, read by the sorter's rule: the end of the text
// is tested before every line.
dos::DosResult<std::vector<std::string>> ReadEntryNames(
    dos::DosDisk& disk, const std::string& listing_path) {
  dos::DosResult<dos::TextReader> opened =
      disk.OpenTextForReading(listing_path);
  if (!opened.ok()) return opened.error();
  dos::TextReader& reader = opened.value();
  std::vector<std::string> names;
  std::string spill;
  for (;;) {
    // This test is also what ends the loop: a byte 26 is never consumed, so reading on would give
    // empty lines without end.
    const dos::DosResult<bool> ended = ListingTextEnded(reader);
    if (!ended.ok()) return ended.error();
    if (ended.value()) break;
    const dos::DosResult<std::string_view> line =
        NextListingLine(reader, &spill);
    if (!line.ok()) return line.error();
    if (IsListingEntry(line.value())) {
      // The name is stored as its own string, since the line's view lasts only until the reader is
      // next used.
      names.push_back(WithoutTrailingBlanks(EntryFileName(line.value())));
    }
  }
  static_cast<void>(reader.Close());
  return names;
}

// Compares the listing with the directory: each entry is looked up as the
// programs look it up, and what it finds is taken out of the directory's
// files.
void CompareWithDirectory(dos::DosDisk& disk, AreaCheck& area,
                          const std::vector<std::string>& entry_names,
                          std::vector<std::string> directory_files) {
  // The set also sorts the names, so unlisted_files comes out in byte order, whatever order the
  // directory gave.
  std::set<std::string> unlisted(
      std::make_move_iterator(directory_files.begin()),
      std::make_move_iterator(directory_files.end()));
  // This full copy stays unchanged while unlisted shrinks. When two entries name the same file,
  // the second still finds it here and is not reported as missing.
  const std::set<std::string> files(unlisted);
  if (const auto listing =
          disk.HostPathOf(area.AreaPath + std::string(kListingName));
      listing.ok()) {
    unlisted.erase(HostBaseName(listing.value()));
  }
  for (const std::string& name : entry_names) {
    const dos::DosResult<std::string> found =
        IsPlainFileName(name)
            ? disk.HostPathOf(area.AreaPath + name)
            : dos::DosResult<std::string>(dos::DosError::kFileNotFound);
    // A path that resolves is not enough: its last part must also be among the names FileNamesIn
    // gave for this directory.
    if (found.ok() && files.contains(HostBaseName(found.value()))) {
      unlisted.erase(HostBaseName(found.value()));
    } else {
      area.missing_files.push_back(name);
    }
  }
  for (const std::string& name : unlisted) {
    if (!IsProgramsOwnFile(name)) area.unlisted_files.push_back(name);
  }
}

// Stops at the first failure and leaves the later fields at their defaults and *entry_names
// untouched. An area without a readable listing thus shows no missing or unlisted files, and its
// error field tells why.
AreaCheck CheckArea(dos::DosDisk& disk, std::uint32_t number,
                    const AreaRecord& record,
                    std::vector<std::string>* entry_names) {
  AreaCheck area;
  area.number = number;
  area.AreaName = record.AreaName;
  area.AreaPath = NormaliseAreaPath(record.AreaDirectory);
  const dos::DosResult<std::string> directory = disk.HostPathOf(area.AreaPath);
  area.host_path = directory.ok() ? directory.value()
                                  : disk.HostPathLookedFor(area.AreaPath);
  dos::DosResult<std::vector<std::string>> files =
      disk.FileNamesIn(area.AreaPath);
  if (!files.ok()) {
    // A directory that is not there is a path not found, as DOS has it.
    const dos::DosError error =
        directory.ok() ? files.error() : directory.error();
    area.directory_error = error == dos::DosError::kFileNotFound
                               ? dos::DosError::kPathNotFound
                               : error;
    return area;
  }
  dos::DosResult<std::vector<std::string>> names =
      ReadEntryNames(disk, area.AreaPath + std::string(kListingName));
  if (!names.ok()) {
    area.listing_error = names.error();
    return area;
  }
  area.entry_count = names.value().size();
  // The names are lent here and moved to the caller only afterwards; the other order would compare
  // against an emptied list.
  CompareWithDirectory(disk, area, names.value(), std::move(files).value());
  *entry_names = std::move(names).value();
  return area;
}

// Every file name that the listings of more than one area name, in the
// order of its first listing.
std::vector<FileInSeveralAreas> FilesInSeveralAreas(
    const std::vector<std::pair<std::uint32_t, std::vector<std::string>>>&
        listings) {
  std::map<std::string, std::size_t> index;  // DOS name -> place in found
  std::vector<FileInSeveralAreas> found;
  for (const auto& [area_number, names] : listings) {
    for (const std::string& name : names) {
      // emplace leaves an existing key alone, so place->second is the name's first position in
      // found. With A.ZIP in area 1 and a.zip in area 3, the second finds position 0, and the one
      // element holds A.ZIP with areas 1 and 3.
      const auto [place, added] = index.emplace(AsciiUpper(name), found.size());
      if (added) found.push_back({name, {}});
      std::vector<std::uint32_t>& areas = found[place->second].area_numbers;
      // Looking at the last number is enough to catch a name listed twice in one area, because the
      // listings come one area at a time.
      if (areas.empty() || areas.back() != area_number) {
        areas.push_back(area_number);
      }
    }
  }
  // Erasing shifts the elements, so the positions in index no longer hold from here on.
  std::erase_if(found, [](const FileInSeveralAreas& file) {
    return file.area_numbers.size() < 2;
  });
  return found;
}

}  // namespace

bool FileBaseCheck::FoundProblems() const {
  if (area_file_error != dos::DosError::kOk) return true;
  if (!files_in_several_areas.empty()) return true;
  return std::any_of(areas.begin(), areas.end(), [](const AreaCheck& area) {
    // listing_read() is false for a directory error as well as a listing error, so this one test
    // covers both.
    return !area.listing_read() || !area.missing_files.empty() ||
           !area.unlisted_files.empty();
  });
}

FileBaseCheck CheckFileBase(dos::DosDisk& disk) {
  FileBaseCheck check;
  const dos::DosResult<std::string> area_file =
      ReadWholeFile(disk, kAreaFileName);
  if (!area_file.ok()) {
    check.area_file_error = area_file.error();
    return check;
  }
  std::vector<std::pair<std::uint32_t, std::vector<std::string>>> listings;
  const std::string& bytes = area_file.value();
  const std::size_t count = bytes.size() / kAreaRecordSize;
  for (std::size_t n = 0; n < count; ++n) {
    const auto raw =
        std::as_bytes(std::span(bytes)).subspan(n * kAreaRecordSize);
    const AreaRecord record = DecodeAreaRecord(raw.first<kAreaRecordSize>());
    if (record.Inactive != 0) continue;
    // Inactive records count too: if records 1 and 2 are inactive, the first area checked has
    // number 3.
    const auto number = static_cast<std::uint32_t>(n + 1);
    std::vector<std::string> names;
    check.areas.push_back(CheckArea(disk, number, record, &names));
    // An area that could not be read adds an empty list, which has no effect on the search for
    // shared names.
    listings.emplace_back(number, std::move(names));
  }
  check.files_in_several_areas = FilesInSeveralAreas(listings);
  return check;
}

}  // namespace bbsdata
