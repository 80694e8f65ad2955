// The mover's ways of asking: single-key questions and waits for Enter.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace mover {

// One key without echo, upper-cased. A key without a character answers with
// its first code, 0; its scan code stays waiting for the next read.
std::uint8_t ReadAnswerKey(console::Console& console);

// "[N/y]": only Y (either case) is yes.
bool AnsweredYes(console::Console& console);
// "[Y/n]": only N (either case) is no.
bool AnsweredNo(console::Console& console);

// Reads an input line with echo and throws it away.
void WaitForEnter(console::Console& console);

}  // namespace mover
