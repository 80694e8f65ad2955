// The bytes of a BBS's data files as the tests build them: records of
// SFFAREA.DAT, SFNODE.DAT and SFSYSTEM.DAT field by field, and listing lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// One file area as a test sets it up: the fields of its SFFAREA.DAT record,
// and whether a tree built from it makes the area's directory.
struct AreaSetup {
  std::string name = "Area";
  std::string directory;  // as stored in the record: "C:\FILES\GAMES\"
  std::uint8_t inactive = 0;
  bool create_directory = true;
  // Length bytes as stored; by default the lengths of the texts.
  int name_length = -1;
  int directory_length = -1;
};

// One 256-byte record of SFFAREA.DAT.
std::string AreaRecordBytes(const AreaSetup& area);
// An SFFAREA.DAT holding these records, in order.
std::string AreaFileBytes(const std::vector<AreaSetup>& areas);

// A 256-byte record with a length-prefixed text at offset; length_byte
// overrides the stored length when it is not negative.
std::string ConfigRecordBytes(std::size_t offset, std::string_view text,
                              int length_byte = -1);
// SFNODE.DAT naming the system directory ("C:\SF\CONFIG\").
std::string NodeRecordBytes(std::string_view system_directory);
// SFSYSTEM.DAT with the sysop's greeting name.
std::string SystemRecordBytes(std::string_view greeting_name);

// Lines joined, each ended by CR LF.
std::string CrLfLines(const std::vector<std::string>& lines);

// A listing entry for a file: the name padded to 17 characters, then the
// comma as the 18th, then the rest (size, date, description).
std::string EntryLine(std::string_view file_name, std::string_view rest);

}  // namespace test_support
