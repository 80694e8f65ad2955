#include "cli/stop_notes.h"

#include <unistd.h>

#include <string_view>

namespace cli {

void StopNotes::NoteAfterRestore(dos::DosError cause) {
  screen_.NoteAfterRestore(cause);
  for (const StopNote& note : notes_) {
    const std::string note_text = note(cause);
    std::string_view text = note_text;
    // The program is ending: a note that cannot be written is dropped.
    while (!text.empty()) {
      const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
      if (written <= 0) break;
      text.remove_prefix(static_cast<std::size_t>(written));
    }
  }
}

}  // namespace cli
