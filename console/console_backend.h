// What draws the screen model and delivers keys: a terminal through its
// terminfo entry, a plain stream when there is no terminal, or a script for
// tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/screen.h"
#include "dos/dos_error.h"

namespace console {

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Shows the model: sends what changed since the last call, sounds its
  // bells, places the cursor. A failed terminal write is returned (101 for a
  // full device, 160 for a terminal that went away).
  virtual dos::DosError Present(Screen& screen) = 0;
  // The next DOS key code byte; a key without a character comes as 0 and
  // then its scan code. Blocks until a key arrives or Ctrl-Break is noted;
  // the console acts on a noted Ctrl-Break before it looks at the code.
  virtual dos::DosResult<std::uint8_t> ReadKeyCode() = 0;
  virtual void DropPendingKeys() = 0;
  // The error tone: 700 Hz, 100 ms, as the terminal bell.
  virtual void Tone() = 0;
  // Leaves the terminal in its normal mode, the last screen visible.
  virtual void Restore() = 0;

  // A backend that follows the console's writes as a stream instead of
  // drawing cells overrides these; the console calls them before Present and
  // stops on the first failed write. A cell-drawing backend ignores them.
  virtual dos::DosError OnClear(std::uint8_t /*attribute*/) {
    return dos::DosError::kOk;
  }
  virtual dos::DosError OnGoTo(int /*column*/, int /*row*/) {
    return dos::DosError::kOk;
  }
  virtual dos::DosError OnText(std::string_view /*cp437_text*/,
                               std::uint8_t /*attribute*/) {
    return dos::DosError::kOk;
  }
};

}  // namespace console
