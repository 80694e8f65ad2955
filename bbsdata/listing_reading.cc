#include "bbsdata/listing_reading.h"

#include <bit>
#include <functional>

#include "bbsdata/listing.h"

namespace bbsdata {

void LinesRead::Add(std::string_view line) {
  // The sums are only ever compared within one run, so the library's own
  // fast hash of each line serves; folding them in order keeps the order.
  constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15;
  digest_ = (std::rotl(digest_, 5) ^ std::hash<std::string_view>{}(line)) *
            kMultiplier;
  ++count_;
}

dos::DosResult<ListingAsItStands> ReadListingAsItStands(dos::DosDisk& disk,
                                                        std::string_view path) {
  dos::DosResult<dos::TextReader> opened = disk.OpenTextForReading(path);
  if (!opened.ok()) return opened.error();
  dos::TextReader& reader = opened.value();
  dos::DosResult<dos::FileStamp> stamp = reader.file().Stamp();
  if (!stamp.ok()) return stamp.error();
  ListingAsItStands listing{stamp.value(), {}};
  // Read as every reader of a listing reads it: one line before the end
  // is tested.
  for (;;) {
    std::string line;
    if (const dos::DosError error = ReadListingLine(reader, &line);
        error != dos::DosError::kOk) {
      return error;
    }
    listing.lines.push_back(std::move(line));
    const dos::DosResult<bool> ended = ListingTextEnded(reader);
    if (!ended.ok()) return ended.error();
    if (ended.value()) break;
  }
  if (const dos::DosError error = reader.Close(); error != dos::DosError::kOk) {
    return error;
  }
  return listing;
}

bool OnlyGrew(const LinesRead& read, const ListingAsItStands& now) {
  if (now.lines.size() < read.count()) return false;
  LinesRead first;
  for (std::size_t i = 0; i < read.count(); ++i) first.Add(now.lines[i]);
  return first == read;
}

}  // namespace bbsdata
