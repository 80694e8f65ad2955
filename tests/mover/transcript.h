// The screens of a scripted mover run, as the scripted build writes them
// for the tests to read: one screen per key press, then the last screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"

namespace mover_test {

struct ScreenShot {
  int cursor_column = 1;
  int cursor_row = 1;
  std::vector<console::Cell> cells;  // 80 x 25, row by row

  const console::Cell& At(int column, int row) const {
    return cells[(row - 1) * console::Screen::kColumns + (column - 1)];
  }
  // Columns 1 to 80 of a row.
  std::string Row(int row) const;
  // The text of a row from a column on, count characters.
  std::string Text(int column, int row, int count) const;
  // The whole screen, rows ended by "\n" (for failure messages).
  std::string Dump() const;
};

struct Transcript {
  std::vector<ScreenShot> key_screens;  // the screen at each key press
  ScreenShot last_screen;               // the screen when the run ended
  int bells = 0;
  int tones = 0;
  std::uint64_t keys_left = 0;
};

ScreenShot ShotOf(const console::Screen& screen);

// A text padded with blanks to a whole row.
inline std::string Padded(std::string text, std::size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

bool WriteTranscript(const std::string& path, const Transcript& transcript);
bool ReadTranscript(const std::string& path, Transcript* transcript);

}  // namespace mover_test
