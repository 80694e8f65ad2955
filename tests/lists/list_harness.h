// A list under test: scripted keys in, every presented screen kept, the item
// texts held by the test as the programs hold theirs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/lists/list_window.h"
#include "tests/support/scripted_backend.h"

namespace console::list_test {

// Keeps every screen the console presents, not only the last one.
class RecordingBackend : public ScriptedBackend {
 public:
  using ScriptedBackend::ScriptedBackend;
  dos::DosError Present(Screen& screen) override;
  const std::vector<Screen>& Presented() const { return presented_; }

 private:
  std::vector<Screen> presented_;
};

// Item texts as the file list gets them: byte 1 in front of the text to draw.
ItemTextRoutine EntryTexts(const std::vector<std::string>& texts);
// Item texts as the area list gets them: the same text for every purpose.
ItemTextRoutine PlainTexts(const std::vector<std::string>& texts);
// "Item 1", "Item 2", ...
std::vector<std::string> NumberedTexts(std::uint32_t count);

class ListHarness {
 public:
  explicit ListHarness(std::string_view script);

  Console& console() { return console_; }
  RecordingBackend& backend() { return backend_; }
  // Fills the screen with a pattern, so that cells the list leaves alone can
  // be told from cells it draws.
  void FillBackground();
  // The screen the user saw when pressing the last key of the script.
  const Screen& AtLastKey() const { return backend_.Snapshots().back(); }

 private:
  RecordingBackend backend_;
  Console console_;
};

// The background pattern of FillBackground at a cell.
Cell BackgroundCell(int column, int row);

// The row's characters from column `first` to `last`.
std::string CellText(const Screen& screen, int row, int first, int last);

}  // namespace console::list_test
