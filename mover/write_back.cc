#include "mover/write_back.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/listing.h"
#include "bbsdata/listing_reading.h"
#include "bbsdata/listing_rewrite.h"
#include "dos/fatal_stop.h"
#include "mover/prompts.h"

namespace mover {
namespace {

// A listing that another writer changes again during each of these tries
// is left as it is.
constexpr int kMostTries = 5;

// The lines of a new version of the listing, in their order: header lines
// first, then entries, then (for a listing that only grew) the lines that
// another writer appended.
struct NewVersion {
  std::vector<std::string_view> headers;
  std::vector<std::string_view> entries;
  std::vector<std::string_view> appended;
};

// What the tables hold: every header line, then every entry still listed.
NewVersion FromTables(const MoverState& state) {
  NewVersion version;
  for (const std::string& header_line : state.HeaderLineTable) {
    version.headers.push_back(header_line);
  }
  for (const SourceEntry& entry : state.EntryTable) {
    if (entry.state == EntryState::kListed)
      version.entries.push_back(entry.text);
  }
  return version;
}

// The write-back applied to a listing that another writer changed in
// another way than by appending (sorted, edited): the entries that left in
// this visit go, one line each, header lines gather at the top, and every
// other line stays as it now stands.
NewVersion OverListingAsItStands(const MoverState& state,
                                 const bbsdata::ListingAsItStands& now) {
  std::vector<std::string_view> left = state.entries_left;
  NewVersion version;
  for (const std::string& line : now.lines) {
    if (!bbsdata::IsListingEntry(line)) {
      version.headers.push_back(line);
      continue;
    }
    const auto gone = std::find(left.begin(), left.end(), line);
    if (gone != left.end()) {
      left.erase(gone);
    } else {
      version.entries.push_back(line);
    }
  }
  return version;
}

NewVersion Merged(const MoverState& state,
                  const bbsdata::ListingAsItStands& now) {
  if (!bbsdata::OnlyGrew(state.source_lines_read, now)) {
    return OverListingAsItStands(state, now);
  }
  NewVersion version = FromTables(state);
  for (std::size_t i = state.source_lines_read.count(); i < now.lines.size();
       ++i) {
    version.appended.push_back(now.lines[i]);
  }
  return version;
}

dos::DosError WriteVersion(bbsdata::ListingRewriter& listing,
                           const NewVersion& version) {
  for (const std::string_view line : version.headers) {
    if (const dos::DosError error = listing.WriteHeaderLine(line);
        error != dos::DosError::kOk) {
      return error;
    }
  }
  for (const std::string_view line : version.entries) {
    if (const dos::DosError error = listing.WriteEntry(line);
        error != dos::DosError::kOk) {
      return error;
    }
  }
  for (const std::string_view line : version.appended) {
    const dos::DosError error = bbsdata::IsListingEntry(line)
                                    ? listing.WriteEntry(line)
                                    : listing.WriteHeaderLine(line);
    if (error != dos::DosError::kOk) return error;
  }
  return dos::DosError::kOk;
}

// True when the new version replaced the listing that bore `read`.
bool PlaceIfUnchanged(dos::DosDisk& disk, const std::string& path,
                      const NewVersion& version, const dos::FileStamp& read) {
  bbsdata::ListingRewriter listing =
      dos::CheckIo(bbsdata::ListingRewriter::Begin(disk, path));
  dos::CheckIo(WriteVersion(listing, version));
  return dos::CheckIo(listing.FinishIfUnchanged(read));
}

// A listing that another writer removed meanwhile is written anew from the
// tables, as if it had never been read.
void WriteTables(MoverState& state, const std::string& path) {
  bbsdata::ListingRewriter listing =
      dos::CheckIo(bbsdata::ListingRewriter::Begin(state.disk, path));
  dos::CheckIo(WriteVersion(listing, FromTables(state)));
  dos::CheckIo(listing.Finish());
}

void ShowListingLeft(console::Console& console, std::string_view area_path) {
  console.ClearScreen();
  console.WriteLine(std::string(area_path) +
                    "SFFILES.BBS kept changing and was left as it is:");
  console.WriteLine("it still lists the files that left this area.");
  console.EndLine();
  console.WriteLine(" Press enter to continue.");
  WaitForEnter(console);
}

}  // namespace

void WriteBackSourceListing(MoverState& state) {
  const std::string path =
      state.SourcePath + std::string(bbsdata::kListingName);
  if (PlaceIfUnchanged(state.disk, path, FromTables(state),
                       state.source_listing_stamp)) {
    return;
  }
  for (int tries = 1; tries < kMostTries; ++tries) {
    dos::DosResult<bbsdata::ListingAsItStands> now =
        bbsdata::ReadListingAsItStands(state.disk, path);
    if (now.error() == dos::DosError::kFileNotFound) {
      WriteTables(state, path);
      return;
    }
    dos::CheckIo(now.error());
    if (PlaceIfUnchanged(state.disk, path, Merged(state, now.value()),
                         now.value().stamp)) {
      return;
    }
  }
  ShowListingLeft(state.console, state.SourcePath);
}

}  // namespace mover
