/*
 * Builds the bytes of data records and listing lines in memory, without touching a disk. A record
 * starts as 256 zero bytes, and PutText lays each text into it as a length byte followed by the
 * characters. Area records take several fields and then a flag byte, while the node and system
 * records go through ConfigRecordBytes with one text at a fixed offset.
 */
#include "tests/support/bbs_records.h"

namespace test_support {

namespace {

constexpr std::size_t kRecordSize = 256;
constexpr std::size_t kAreaNameOffset = 2;
constexpr std::size_t kAreaDirectoryOffset = 43;
constexpr std::size_t kAreaInactiveOffset = 167;
constexpr std::size_t kNodeSystemDirectoryOffset = 18;
constexpr std::size_t kSystemGreetingNameOffset = 92;
constexpr std::size_t kEntryNameWidth = 17;

// A text too long for its field runs into the next ones, as a careless
// writer of the file would leave it, but never past the record.
void PutText(std::string& record, std::size_t offset, std::string_view text,
             int length_byte) {
  // The stored length can differ from the text on purpose; any negative value means the real
  // length. One byte is kept, so a length of 300 is stored as 44.
  record[offset] = static_cast<char>(
      length_byte >= 0 ? length_byte : static_cast<int>(text.size()));
  record.replace(offset + 1, text.size(), text);
  // A text running past the end makes the string grow, and this cuts it back to 256 bytes.
  record.resize(kRecordSize);
}

}  // namespace

std::string AreaRecordBytes(const AreaSetup& area) {
  std::string record(kRecordSize, '\0');
  // The name goes first: it has 40 characters before the length byte at 43, and where a longer one
  // spills over, the directory overwrites it.
  PutText(record, kAreaNameOffset, area.name, area.name_length);
  PutText(record, kAreaDirectoryOffset, area.directory, area.directory_length);
  // Set last, so a directory of more than 123 characters, which reaches offset 167, cannot change
  // the flag.
  record[kAreaInactiveOffset] = static_cast<char>(area.inactive);
  return record;
}

std::string AreaFileBytes(const std::vector<AreaSetup>& areas) {
  std::string bytes;
  for (const AreaSetup& area : areas) bytes += AreaRecordBytes(area);
  return bytes;
}

std::string ConfigRecordBytes(std::size_t offset, std::string_view text,
                              int length_byte) {
  std::string record(kRecordSize, '\0');
  PutText(record, offset, text, length_byte);
  return record;
}

std::string NodeRecordBytes(std::string_view system_directory) {
  return ConfigRecordBytes(kNodeSystemDirectoryOffset, system_directory);
}

std::string SystemRecordBytes(std::string_view greeting_name) {
  return ConfigRecordBytes(kSystemGreetingNameOffset, greeting_name);
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  return bytes;
}

std::string EntryLine(std::string_view file_name, std::string_view rest) {
  std::string line(file_name);
  // This also cuts a name longer than 17 characters, so the comma stays in column 18.
  line.resize(kEntryNameWidth, ' ');
  return line.append(",").append(rest);
}

}  // namespace test_support
