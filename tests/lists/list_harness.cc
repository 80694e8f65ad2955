/*
 * Feeds a scripted key string to a console and keeps what it presents, so that tests can look at
 * any screen after the list has run. The constructor turns snapshots on first, because AtLastKey
 * reads them back.
 */
#include "tests/lists/list_harness.h"

namespace console::list_test {

dos::DosError RecordingBackend::Present(Screen& screen) {
  presented_.push_back(screen);
  return ScriptedBackend::Present(screen);
}

// The routine keeps a reference, so the vector must outlive the list. Items count from 1; item 0
// makes at() throw.
ItemTextRoutine EntryTexts(const std::vector<std::string>& texts) {
  return [&texts](std::uint32_t item, ItemPurpose purpose) {
    const std::string& text = texts.at(item - 1);
    return purpose == ItemPurpose::kDraw ? "\x01" + text : text;
  };
}

ItemTextRoutine PlainTexts(const std::vector<std::string>& texts) {
  return
      [&texts](std::uint32_t item, ItemPurpose) { return texts.at(item - 1); };
}

std::vector<std::string> NumberedTexts(std::uint32_t count) {
  std::vector<std::string> texts;
  for (std::uint32_t item = 1; item <= count; ++item) {
    texts.push_back("Item " + std::to_string(item));
  }
  return texts;
}

ListHarness::ListHarness(std::string_view script)
    : backend_(script), console_(backend_) {
  backend_.RecordSnapshots(true);
}

void ListHarness::FillBackground() {
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      console_.screen().Put(column, row, BackgroundCell(column, row));
    }
  }
}

Cell BackgroundCell(int column, int row) {
  // Neighbours differ by one letter, so a shifted cell shows: (1, 1) gives 'c', (2, 1) gives 'd'.
  return {static_cast<std::uint8_t>('a' + (column + row) % 26), 0x4E};
}

std::string CellText(const Screen& screen, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text.push_back(static_cast<char>(screen.At(column, row).character));
  }
  return text;
}

}  // namespace console::list_test
