// The console's side of the program stops: their messages stand on the
// console's screen, and the terminal is left in its normal mode.
#pragma once

#include <string_view>

#include "console/console.h"
#include "dos/fatal_stop.h"

namespace console {

// Install with dos::SetStopOutput once the console exists; remove before the
// console goes.
class ConsoleStopOutput : public dos::StopOutput {
 public:
  explicit ConsoleStopOutput(Console& console) : console_(console) {}

  void WriteStopText(std::string_view cp437_text) override;
  void DropPendingKeys() override;
  void RestoreTerminal() override;

 private:
  Console& console_;
};

}  // namespace console
