// Writes the sample BBS that the project ships: a main directory with
// SFFAREA.DAT, SFNODE.DAT and SFSYSTEM.DAT, six file areas with their
// listings, and the small files those listings name.
//
//   make_sample_bbs <folder>
//
// The folder stands for drive C: (DOS_DRIVE_C=<folder>); the main directory
// is C:\BBS.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The area file is a plain run of such records, so a record of any other length would shift all
// that follow it.
constexpr std::size_t kRecordSize = 256;

struct SampleFile {
  std::string name;  // as stored on disk and named in the listing
  std::string date;
  std::string description;
};

// A listing line: a header line, or an entry for one of the area's files.
struct ListingLine {
  std::string header;
  const SampleFile* file = nullptr;
};

// SampleAreas fills this by position: a member added or moved here means changing each entry
// there.
struct SampleArea {
  std::string name;
  // The spellings vary on purpose of the data: with or without a closing backslash, in mixed case,
  // or without a drive. Files are placed by host_directory, so this text never decides where they
  // go.
  std::string area_directory;  // as SFFAREA.DAT records it
  std::string host_directory;  // below the folder, as it is on disk
  // Only sets a byte in the area's record; the listing and the files of an inactive area are
  // written all the same.
  std::uint8_t inactive = 0;
  std::vector<SampleFile> files;
  // The listing's lines in their unsorted order: indexes into files, or
  // header lines (negative index = headers[-index - 1]).
  std::vector<int> order;
  std::vector<std::string> headers;
};

// Stores a length byte and then the characters, as Pascal does: "C:\BBS\" at 18 puts 7 in byte 18
// and the text in 19 to 25. The text must end within the record, since replace would otherwise
// make the string longer, and a length above 255 does not fit the byte.
void PutText(std::string& record, std::size_t offset, std::string_view text) {
  record[offset] = static_cast<char>(text.size());
  record.replace(offset + 1, text.size(), text);
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  // Binary mode keeps the bytes as given, so the "\r\n" in listings is not translated and sizes
  // stay exact. Truncation lets a second run replace the files of the first.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file that could not be opened is caught here too, as its stream has already failed before
  // the write.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The file's content: a short text, so that each file has its own size.
std::string FileContent(const SampleArea& area, const SampleFile& file) {
  // Both the listing and the file on disk take their bytes from here, so the size in the listing
  // matches the file. FAQ.TXT comes to 74 bytes.
  return "Sample file " + file.name + " of the area \"" + area.name +
         "\".\r\n" + file.description + "\r\n";
}

// "NAME.EXT         ,  size date description": the first comma is the 18th
// character, the name fills the first 14.
std::string EntryLine(const SampleArea& area, const SampleFile& file) {
  // Resizing pads a short name, but would cut one longer than 17 characters.
  std::string line = file.name;
  line.resize(17, ' ');
  std::string size = std::to_string(FileContent(area, file).size());
  // The size is right-aligned in 8 characters: 74 gets six spaces before it. More than 8 digits
  // would make the unsigned subtraction wrap round. The date then starts at character 28 and the
  // description at 38.
  line += "," + std::string(8 - size.size(), ' ') + size + " " + file.date +
          "  " + file.description;
  return line;
}

std::string AreaRecord(const SampleArea& area) {
  std::string record(kRecordSize, '\0');
  // The name's length is in byte 2 and its text starts at 3, so it has 40 characters before the
  // directory's length byte at 43 would overwrite it.
  PutText(record, 2, area.name);
  // The directory's text starts at 44 and has room up to byte 166, before the inactive flag.
  PutText(record, 43, area.area_directory);
  record[167] = static_cast<char>(area.inactive);
  return record;
}

void WriteArea(const fs::path& folder, const SampleArea& area) {
  std::string listing;
  for (int index : area.order) {
    // An index of -1 takes headers[0] and -2 takes headers[1]; 0 and above pick a file. Nothing
    // checks the range, so order has to fit both vectors.
    listing += index < 0 ? area.headers[-index - 1]
                         : EntryLine(area, area.files[index]);
    listing += "\r\n";
  }
  // The host directory must stay relative: joining an absolute path would drop the folder.
  const fs::path directory = folder / area.host_directory;
  WriteBytes(directory / "SFFILES.BBS", listing);
  // This goes through files, not order, so a file would be written even if no listing line named
  // it.
  for (const SampleFile& file : area.files)
    WriteBytes(directory / file.name, FileContent(area, file));
}

// The order here is the order of the records in SFFAREA.DAT. Each order list names every file and
// every header of its area once, in a mixed sequence; Games even has an entry before its first
// header.
std::vector<SampleArea> SampleAreas() {
  return {
      {"Uploads - New Files",
       "C:\\FILES\\UPLOADS",
       "FILES/UPLOADS",
       0,
       {{"ZMODEM.DOC", "11-28-94", "Zmodem protocol notes for new callers"},
        {"ARJ241.EXE", "11-30-94", "ARJ archiver 2.41, self-extracting"},
        {"QWKTIPS.TXT", "12-01-94", "Tips for offline mail readers"},
        {"BBSLIST.ZIP", "12-02-94", "Local BBS list, December 1994"},
        {"ANSIART.ZIP", "12-03-94", "ANSI art pack from the art scene"},
        {"modem14.txt", "12-04-94",
         "Setting up a 14.4 modem (lower case name)"}},
       {-1, -2, 3, 0, -3, 5, 1, 4, 2},
       {"=============== Uploads - New Files ===============",
        "  Files uploaded by our callers, checked by the sysop",
        "--------------- added this week ---------------"}},
      {"Utilities",
       "C:\\FILES\\UTILS\\",
       "FILES/UTILS",
       0,
       {{"PKZ204G.EXE", "02-01-93", "PKZIP 2.04g compression utility"},
        {"LIST95.ZIP", "10-15-94", "LIST file viewer by Vernon Buerg"},
        {"4DOS55.ZIP", "09-20-94", "4DOS 5.5 command interpreter"},
        {"DISKED.ZIP", "08-11-94", "Sector editor for floppies and disks"},
        {"UNARJ.EXE", "03-03-94", "Unpacker for ARJ archives"}},
       {-1, 2, 0, -2, 4, 1, 3},
       {"Utilities for DOS - archivers, viewers, shells",
        "--- shareware, please register what you keep ---"}},
      {"Games",
       "C:\\Files\\Games",  // on disk: FILES/GAMES
       "FILES/GAMES",
       0,
       {{"TETRIS.ZIP", "06-06-94", "Falling blocks, VGA version"},
        {"DOOM19S.ZIP", "10-01-94", "DOOM shareware episode 1, v1.9"},
        {"LORD.ZIP", "11-11-94", "Legend of the Red Dragon door game"},
        {"CHESS.ZIP", "01-20-94", "Chess with a 2000 ELO opponent"},
        {"ADVENT.ZIP", "05-05-93", "The original Colossal Cave Adventure"}},
       {0, -1, 2, 4, 1, -2, 3},
       {"Games: door games and shareware",
        "Doors run from the main menu, G)ames"}},
      {"Old Archive (closed)",
       "C:\\FILES\\ARCHIVE",
       "FILES/ARCHIVE",
       1,
       {{"OLDNEWS.TXT", "01-01-92", "Newsletter of 1992"},
        {"FIDO.ZIP", "03-15-92", "FidoNet nodelist, March 1992"},
        {"BOARD.ZIP", "07-07-92", "Board software of the early days"},
        {"ARCHIVE.TXT", "12-31-92", "Why this area is closed"}},
       {3, 1, -1, 2, 0},
       {"This area is inactive: the sorter passes it over"}},
      {"Comms and Mail",
       "\\FILES\\COMMS",
       "FILES/COMMS",
       0,
       {{"TELIX322.ZIP", "04-04-94", "Telix 3.22 terminal program"},
        {"BLUEWAVE.ZIP", "09-09-94", "Blue Wave offline mail reader"},
        {"FRONTDR.ZIP", "02-02-94", "FrontDoor mailer setup notes"},
        {"QMODEM.ZIP", "07-21-94", "Qmodem terminal, shareware"}},
       {-1, 3, 1, -2, 2, 0},
       {"Communications: terminals, mailers, readers", "Mail readers"}},
      {"Documents",
       "C:\\DOCS",
       "DOCS",
       0,
       {{"RULES.TXT", "01-02-94", "The rules of this board"},
        {"NEWUSER.TXT", "01-02-94", "Read this first, new caller"},
        {"FAQ.TXT", "06-30-94", "Frequently asked questions"},
        {"HISTORY.TXT", "12-24-93", "How this board began"}},
       {2, -1, 0, 3, 1},
       {"Documents of the board"}},
  };
}

// Holds just the main directory, the same BBS folder in which main puts the data files.
std::string NodeRecord() {
  std::string record(kRecordSize, '\0');
  PutText(record, 18, "C:\\BBS\\");
  return record;
}

// The text's length goes into byte 92 and its characters follow from 93; the rest of the record
// stays zero.
std::string SystemRecord() {
  std::string record(kRecordSize, '\0');
  PutText(record, 92, "Martha Keller, Sysop of the Lighthouse BBS");
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sample_bbs <folder>\n";
    return 2;
  }
  const fs::path folder = argv[1];
  try {
    std::string area_file;
    for (const SampleArea& area : SampleAreas()) {
      // Record n starts at n * 256, so the six areas make 1536 bytes.
      area_file += AreaRecord(area);
      WriteArea(folder, area);
    }
    // The data files come after all areas, so an error in an area ends the run before they are
    // written; files already made stay on disk.
    WriteBytes(folder / "BBS/SFFAREA.DAT", area_file);
    WriteBytes(folder / "BBS/SFNODE.DAT", NodeRecord());
    WriteBytes(folder / "BBS/SFSYSTEM.DAT", SystemRecord());
  } catch (const std::exception& error) {
    // Errors from creating directories arrive here as well as those from WriteBytes itself. The
    // exit code is 1, against 2 for a wrong call.
    std::cerr << "make_sample_bbs: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
