// What a program says on standard error at its end, after its terminal is
// restored and its own last screen stands: a hint after a failed start, the
// move log's warning. The screens stay as they are.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dos/fatal_stop.h"

namespace cli {

// One source of a note: its text for a stop of this cause (lines ended by
// "\n"), or "" for none.
using StopNote = std::function<std::string(dos::DosError cause)>;

// Passes the stop's screen work to screen and adds the notes after it.
class StopNotes : public dos::StopOutput {
 public:
  StopNotes(dos::StopOutput& screen, std::vector<StopNote> notes)
      : screen_(screen), notes_(std::move(notes)) {}

  void WriteStopText(std::string_view cp437_text) override {
    screen_.WriteStopText(cp437_text);
  }
  void DropPendingKeys() override { screen_.DropPendingKeys(); }
  void RestoreTerminal() override { screen_.RestoreTerminal(); }
  void NoteAfterRestore(dos::DosError cause) override;

 private:
  dos::StopOutput& screen_;
  std::vector<StopNote> notes_;
};

}  // namespace cli
