// Writes a BBS tree for the sorter benchmark: C:\BBS\SFFAREA.DAT with one
// area, C:\AREA, whose SFFILES.BBS holds the given number of entries in the
// given order, with a few header lines among them.
//
//   make_bench_listing <folder> <random|sorted|reverse|identical|organpipe>
//                      [entries]
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
constexpr std::string_view kExtensions[] = {"ZIP", "EXE", "ARJ", "LZH",
                                            "TXT", "DOC", "GIF", "COM"};
constexpr std::string_view kWords[] = {
    "utility", "game",    "shareware", "version", "update", "patch",
    "viewer",  "archive", "the",       "for",     "DOS",    "Windows",
    "modem",   "door",    "BBS",       "files",   "new",    "fast",
    "editor",  "player",  "graphics",  "sound",   "driver", "tools",
    "ANSI",    "mail",    "reader",    "offline", "menu",   "disk"};

std::string EntryLine(std::mt19937_64& random) {
  std::string name;
  const std::size_t length = 3 + random() % 6;
  for (std::size_t n = 0; n < length; ++n)
    name += kNameCharacters[random() % kNameCharacters.size()];
  name += ".";
  name += kExtensions[random() % std::size(kExtensions)];
  name.resize(17, ' ');

  std::string size = std::to_string(1000 + random() % 3'000'000);
  std::string line = name + "," + std::string(8 - size.size(), ' ') + size;
  const auto month = static_cast<unsigned>(1 + random() % 12);
  const auto day = static_cast<unsigned>(1 + random() % 28);
  const auto year = static_cast<unsigned>(88 + random() % 8);
  char date[16];
  std::snprintf(date, sizeof date, " %02u-%02u-%02u  ", month, day, year);
  line += date;
  while (line.size() < 66) {
    line += kWords[random() % std::size(kWords)];
    line += ' ';
  }
  line.pop_back();
  return line;
}

std::vector<std::string> Entries(std::string_view order, std::size_t count) {
  std::mt19937_64 random(1994);
  std::vector<std::string> entries;
  entries.reserve(count);
  if (order == "identical") {
    entries.assign(count, EntryLine(random));
    return entries;
  }
  for (std::size_t n = 0; n < count; ++n) entries.push_back(EntryLine(random));
  if (order == "random") return entries;
  std::sort(entries.begin(), entries.end());
  if (order == "reverse") std::reverse(entries.begin(), entries.end());
  if (order == "organpipe") {
    // Ascending to the middle, then descending: every other entry goes up
    // the front half, the rest come down the back half.
    std::vector<std::string> pipe;
    pipe.reserve(count);
    for (std::size_t n = 0; n < count; n += 2) pipe.push_back(entries[n]);
    for (std::size_t n = count - 1 - (count % 2 == 0 ? 0 : 1); n < count;
         n -= 2)
      pipe.push_back(entries[n]);
    entries = std::move(pipe);
  }
  return entries;
}

std::string AreaRecord(std::string_view directory) {
  std::string record(256, '\0');
  record[43] = static_cast<char>(directory.size());
  record.replace(44, directory.size(), directory);
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_bench_listing <folder> "
                 "<random|sorted|reverse|identical|organpipe> [entries]\n";
    return 2;
  }
  const fs::path folder = argv[1];
  const std::string_view order = argv[2];
  const std::size_t count = argc > 3 ? std::stoul(argv[3]) : 1'000'000;
  if (order != "random" && order != "sorted" && order != "reverse" &&
      order != "identical" && order != "organpipe") {
    std::cerr << "make_bench_listing: unknown order " << order << "\n";
    return 2;
  }

  fs::create_directories(folder / "BBS");
  fs::create_directories(folder / "AREA");
  std::ofstream(folder / "BBS/SFFAREA.DAT", std::ios::binary)
      << AreaRecord("C:\\AREA");

  const std::vector<std::string> entries = Entries(order, count);
  std::ofstream listing(folder / "AREA/SFFILES.BBS", std::ios::binary);
  const std::string_view headers[] = {
      "=========== The biggest file area of the board ===========",
      "----------- Uploads of the week -----------",
      "----------- Older files -----------", "End of the listing"};
  const std::size_t every = std::max<std::size_t>(1, count / 3);
  std::size_t next_header = 0;
  for (std::size_t n = 0; n < entries.size(); ++n) {
    if (n % every == 0 && next_header < std::size(headers))
      listing << headers[next_header++] << "\r\n";
    listing << entries[n] << "\r\n";
  }
  while (next_header < std::size(headers))
    listing << headers[next_header++] << "\r\n";
  if (!listing) {
    std::cerr << "make_bench_listing: cannot write the listing\n";
    return 1;
  }
  return 0;
}
