/*
 * Makes host directories that stand in for a DOS drive C:, and builds the 256-byte records and CR
 * LF texts that tests put there. A tree owns its directory from constructor to destructor, and
 * relative names are joined to that root. Writing and reading go through the two host file
 * helpers, which throw on failure, so a broken setup does not pass for a test result. Both record
 * builders start from zero bytes and leave the length-prefixed texts to one shared helper.
 */
#include "tests/bbsdata/bbs_tree.h"

#include <stdlib.h>

#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace bbs_test {

ScratchTree::ScratchTree() {
  std::string pattern = "/tmp/bbs-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer, and pattern is the
  // real path only after the call.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

ScratchTree::~ScratchTree() {
  std::error_code ignored;
  // The overload with an error code is used because an exception must not leave a destructor.
  std::filesystem::remove_all(root_, ignored);
}

void ScratchTree::Write(std::string_view relative,
                        std::string_view bytes) const {
  const std::filesystem::path path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  WriteHostFile(path, bytes);
}

std::string ScratchTree::Read(std::string_view relative) const {
  return ReadHostFile(root_ / relative);
}

void ScratchTree::MakeDirectory(std::string_view relative) const {
  std::filesystem::create_directories(root_ / relative);
}

std::set<std::string> ScratchTree::Names(std::string_view relative) const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root_ / relative))
    names.insert(entry.path().filename().string());
  return names;
}

dos::DosDisk ScratchTree::Disk(std::string_view cwd) const {
  std::array<std::optional<std::string>, 26> roots;
  roots['C' - 'A'] = root_.string();
  const std::filesystem::path host_cwd = root_ / cwd;
  // lexically_normal folds "." and ".." without looking at the disk, so cwd need not exist yet.
  return dos::DosDisk(dos::DriveTable(roots, host_cwd.lexically_normal()
                                                 .string()));
}

std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  // An empty file makes this insertion set failbit on bytes; that state is not tested, and the
  // result is an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteHostFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

namespace {

// A negative length_byte stores the text's own size; any other value is stored as given, so a
// record can claim more than it holds. A text that runs over the end makes the string grow, and
// the resize cuts it back: at offset 92 a text of 163 characters ends exactly at 256, and one of
// 164 loses its last.
void PutText(std::string& record, std::size_t offset, std::string_view text,
             int length_byte) {
  record[offset] = static_cast<char>(
      length_byte >= 0 ? length_byte : static_cast<int>(text.size()));
  record.replace(offset + 1, text.size(), text);
  record.resize(256);
}

}  // namespace

std::string AreaRecordBytes(const AreaFields& fields) {
  std::string record(256, '\0');
  // The name's length is at 2 and its text at 3 to 42, 40 characters at most. The directory goes
  // in second, so its length byte at 43 survives a longer name.
  PutText(record, 2, fields.name, fields.name_length);
  PutText(record, 43, fields.directory, fields.directory_length);
  record[167] = static_cast<char>(fields.inactive);
  return record;
}

std::string ConfigRecordBytes(std::size_t offset, std::string_view text,
                              int length_byte) {
  std::string record(256, '\0');
  PutText(record, offset, text, length_byte);
  return record;
}

std::string CrLfLines(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (std::string_view line : lines) bytes.append(line).append("\r\n");
  return bytes;
}

}  // namespace bbs_test
