/*
 * Passes the stop's requests on: the message through the console, keys and terminal straight to
 * its backend.
 */
#include "console/console_stop_output.h"

namespace console {

void ConsoleStopOutput::WriteStopText(std::string_view cp437_text) {
  console_.WriteStopText(cp437_text);
}

void ConsoleStopOutput::DropPendingKeys() {
  console_.backend().DropPendingKeys();
}

void ConsoleStopOutput::RestoreTerminal() { console_.backend().Restore(); }

}  // namespace console
