// The keys of a list: the key map and the reading of one whole key, two-key
// commands included.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace console {

enum class ListCommand : std::uint8_t {
  kNone,  // an unbound key or an unfinished or unbound two-key command
  kPrevious,
  kNext,
  kPageUp,
  kPageDown,
  kFirst,
  kLast,
  kSelect,
  kQuit,
  kHelp,
  // Multiple choice only.
  kMark,
  kUnmark,
  kToggle,
  kToggleAll,
  kBlockStart,
  kBlockEnd,
  kUnmarkAll,
};

struct ListKey {
  ListCommand command = ListCommand::kNone;
  // For an unbound key that gives a character of code 32 or above after
  // upper-casing: that character, upper-cased (the first-character search).
  // 0 otherwise.
  std::uint8_t search_character = 0;
};

// Reads one key through the console, one DOS code byte at a time: a key
// without a character comes as 0 and its scan code; Ctrl-Q and Ctrl-K start
// a two-key command, whose second key counts with or without Ctrl and in
// either case.
ListKey ReadListKey(Console& console);

}  // namespace console
