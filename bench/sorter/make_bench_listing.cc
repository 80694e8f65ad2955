// Writes a BBS tree for the benchmarks: C:\BBS\SFFAREA.DAT (with the
// SFNODE.DAT and SFSYSTEM.DAT that Travik greets from) and its areas, each
// an SFFILES.BBS of the given number of entries in the given order, with a
// few header lines at its top. One area is C:\AREA; more are C:\A0001,
// C:\A0002 and so on.
//
//   make_bench_listing <folder> <random|sorted|reverse|identical|organpipe>
//                      [entries [areas]]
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

std::vector<std::string> Entries(std::string_view order, std::size_t count,
                                 std::uint64_t seed) {
  std::mt19937_64 random(seed);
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

// The name is what Travik's area list shows: "Area AREA".
std::string AreaRecord(std::string_view name, std::string_view directory) {
  std::string record(256, '\0');
  std::string shown = "Area ";
  shown.append(name);
  record[2] = static_cast<char>(shown.size());
  record.replace(3, shown.size(), shown);
  record[43] = static_cast<char>(directory.size());
  record.replace(44, directory.size(), directory);
  return record;
}

// Record 0 of a configuration file: one text with its length byte.
std::string ConfigRecord(std::size_t offset, std::string_view text) {
  std::string record(256, '\0');
  record[offset] = static_cast<char>(text.size());
  record.replace(offset + 1, text.size(), text);
  return record;
}

// The header lines stand at the top, as a board's banner does, so that a
// listing written in order is already as the sorter writes it.
bool WriteListing(const fs::path& path,
                  const std::vector<std::string>& entries) {
  std::ofstream listing(path, std::ios::binary);
  const std::string_view headers[] = {
      "=========== The biggest file area of the board ===========",
      "----------- Uploads of the week -----------"};
  for (std::string_view header : headers) listing << header << "\r\n";
  for (const std::string& entry : entries) listing << entry << "\r\n";
  return static_cast<bool>(listing);
}

std::string AreaName(std::size_t area, std::size_t areas) {
  if (areas == 1) return "AREA";
  char name[16];
  std::snprintf(name, sizeof name, "A%04zu", area + 1);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_bench_listing <folder> "
                 "<random|sorted|reverse|identical|organpipe> [entries "
                 "[areas]]\n";
    return 2;
  }
  const fs::path folder = argv[1];
  const std::string_view order = argv[2];
  const std::size_t count = argc > 3 ? std::stoul(argv[3]) : 1'000'000;
  const std::size_t areas = argc > 4 ? std::stoul(argv[4]) : 1;
  if (order != "random" && order != "sorted" && order != "reverse" &&
      order != "identical" && order != "organpipe") {
    std::cerr << "make_bench_listing: unknown order " << order << "\n";
    return 2;
  }

  fs::create_directories(folder / "BBS");
  std::ofstream(folder / "BBS/SFNODE.DAT", std::ios::binary)
      << ConfigRecord(18, "C:\\BBS\\");
  std::ofstream(folder / "BBS/SFSYSTEM.DAT", std::ios::binary)
      << ConfigRecord(92, "Bench Sysop");
  std::ofstream area_file(folder / "BBS/SFFAREA.DAT", std::ios::binary);
  for (std::size_t area = 0; area < areas; ++area) {
    const std::string name = AreaName(area, areas);
    area_file << AreaRecord(name, "C:\\" + name);
    fs::create_directories(folder / name);
    if (!WriteListing(folder / name / "SFFILES.BBS",
                      Entries(order, count, 1994 + area))) {
      std::cerr << "make_bench_listing: cannot write the listing\n";
      return 1;
    }
  }
  return 0;
}
