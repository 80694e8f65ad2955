/*
 * Saves what a run showed to a binary file and loads it again. The bytes are a four-byte mark,
 * four 64-bit numbers (count of key screens, bells, tones, keys left), the key screens and then
 * the last screen. Each Put function has a Take function that reads the same bytes back and moves
 * the position `at` along, so a change of order or size must be made on both sides. ShotOf copies
 * a live screen into the form that is stored.
 */
#include "tests/mover/transcript.h"

#include <fstream>

namespace mover_test {
namespace {

constexpr char kMagic[4] = {'T', 'R', 'V', 'K'};
constexpr int kCells = console::Screen::kColumns * console::Screen::kRows;

// The lowest byte goes first, whatever the host's own order: 258 is written as 2, 1 and six zeros.
void PutNumber(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

// `at` moves only on success. The cast to unsigned char matters: a byte of 0xFF taken as a signed
// char would set all the higher bits too.
bool TakeNumber(const std::string& in, std::size_t& at, std::uint64_t* value) {
  if (in.size() < at + 8) return false;
  *value = 0;
  for (int i = 0; i < 8; ++i) {
    *value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i]))
              << (8 * i);
  }
  at += 8;
  return true;
}

void PutShot(std::string& out, const ScreenShot& shot) {
  out.push_back(static_cast<char>(shot.cursor_column));
  out.push_back(static_cast<char>(shot.cursor_row));
  for (const console::Cell& cell : shot.cells) {
    out.push_back(static_cast<char>(cell.character));
    out.push_back(static_cast<char>(cell.attribute));
  }
}

bool TakeShot(const std::string& in, std::size_t& at, ScreenShot* shot) {
  // Two cursor bytes and two for each cell make 4002 for 80 by 25. This one check covers all the
  // reads below.
  if (in.size() < at + 2 + 2 * kCells) return false;
  shot->cursor_column = static_cast<unsigned char>(in[at]);
  shot->cursor_row = static_cast<unsigned char>(in[at + 1]);
  at += 2;
  shot->cells.resize(kCells);
  for (console::Cell& cell : shot->cells) {
    cell.character = static_cast<std::uint8_t>(in[at]);
    cell.attribute = static_cast<std::uint8_t>(in[at + 1]);
    at += 2;
  }
  return true;
}

}  // namespace

std::string ScreenShot::Row(int row) const {
  return Text(1, row, console::Screen::kColumns);
}

std::string ScreenShot::Text(int column, int row, int count) const {
  std::string text;
  // The count is cut at the right edge: on 80 columns, column 70 with a count of 20 gives the 11
  // characters of columns 70 to 80.
  for (int c = column; c < column + count && c <= console::Screen::kColumns;
       ++c) {
    text.push_back(static_cast<char>(At(c, row).character));
  }
  return text;
}

std::string ScreenShot::Dump() const {
  std::string text;
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    text += Row(row) + "\n";
  }
  return text;
}

ScreenShot ShotOf(const console::Screen& screen) {
  ScreenShot shot;
  shot.cursor_column = screen.CursorColumn();
  shot.cursor_row = screen.CursorRow();
  shot.cells.reserve(kCells);
  for (int row = 1; row <= console::Screen::kRows; ++row) {
    for (int column = 1; column <= console::Screen::kColumns; ++column) {
      shot.cells.push_back(screen.At(column, row));
    }
  }
  return shot;
}

bool WriteTranscript(const std::string& path, const Transcript& transcript) {
  std::string out(kMagic, sizeof kMagic);
  PutNumber(out, transcript.key_screens.size());
  PutNumber(out, static_cast<std::uint64_t>(transcript.bells));
  PutNumber(out, static_cast<std::uint64_t>(transcript.tones));
  PutNumber(out, transcript.keys_left);
  for (const ScreenShot& shot : transcript.key_screens) PutShot(out, shot);
  PutShot(out, transcript.last_screen);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  // Closing flushes the buffer, so the state tested next includes a failed last write; a file that
  // could not be opened gives false as well.
  file.close();
  return static_cast<bool>(file);
}

bool ReadTranscript(const std::string& path, Transcript* transcript) {
  std::ifstream file(path, std::ios::binary);
  const std::string in((std::istreambuf_iterator<char>(file)),
                       std::istreambuf_iterator<char>());
  if (in.size() < sizeof kMagic || in.compare(0, 4, kMagic, 4) != 0) {
    return false;
  }
  std::size_t at = sizeof kMagic;
  std::uint64_t count = 0;
  std::uint64_t bells = 0;
  std::uint64_t tones = 0;
  if (!TakeNumber(in, at, &count) || !TakeNumber(in, at, &bells) ||
      !TakeNumber(in, at, &tones) ||
      !TakeNumber(in, at, &transcript->keys_left)) {
    return false;
  }
  transcript->bells = static_cast<int>(bells);
  transcript->tones = static_cast<int>(tones);
  transcript->key_screens.resize(count);
  for (ScreenShot& shot : transcript->key_screens) {
    if (!TakeShot(in, at, &shot)) return false;
  }
  // Bytes left over after the last screen also make the read fail. On false the transcript may
  // already be partly filled.
  return TakeShot(in, at, &transcript->last_screen) && at == in.size();
}

}  // namespace mover_test
