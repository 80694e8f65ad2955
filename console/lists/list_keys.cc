#include "console/lists/list_keys.h"

#include <array>

namespace console {
namespace {

// How a key reaches the list: a character code, a scan code after 0, or the
// second key of a command that began with Ctrl-Q or Ctrl-K (as its letter).
enum class KeyKind : std::uint8_t {
  kCharacter,
  kScan,
  kAfterCtrlQ,
  kAfterCtrlK
};

struct KeyBinding {
  KeyKind kind;
  std::uint8_t code;
  ListCommand command;
};

constexpr std::uint8_t kCtrlQ = 17;
constexpr std::uint8_t kCtrlK = 11;

constexpr std::uint8_t Ctrl(char letter) {
  return static_cast<std::uint8_t>(letter - 'A' + 1);
}

constexpr std::array kKeyMap = {
    KeyBinding{KeyKind::kScan, 72, ListCommand::kPrevious},  // Up
    KeyBinding{KeyKind::kCharacter, Ctrl('E'), ListCommand::kPrevious},
    KeyBinding{KeyKind::kCharacter, Ctrl('W'), ListCommand::kPrevious},
    KeyBinding{KeyKind::kScan, 75, ListCommand::kPrevious},  // Left
    KeyBinding{KeyKind::kCharacter, Ctrl('S'), ListCommand::kPrevious},
    KeyBinding{KeyKind::kScan, 80, ListCommand::kNext},  // Down
    KeyBinding{KeyKind::kCharacter, Ctrl('X'), ListCommand::kNext},
    KeyBinding{KeyKind::kCharacter, Ctrl('Z'), ListCommand::kNext},
    KeyBinding{KeyKind::kScan, 77, ListCommand::kNext},  // Right
    KeyBinding{KeyKind::kCharacter, Ctrl('D'), ListCommand::kNext},
    KeyBinding{KeyKind::kScan, 73, ListCommand::kPageUp},  // PgUp
    KeyBinding{KeyKind::kCharacter, Ctrl('R'), ListCommand::kPageUp},
    KeyBinding{KeyKind::kScan, 81, ListCommand::kPageDown},  // PgDn
    KeyBinding{KeyKind::kCharacter, Ctrl('C'), ListCommand::kPageDown},
    KeyBinding{KeyKind::kScan, 71, ListCommand::kFirst},  // Home
    KeyBinding{KeyKind::kAfterCtrlQ, 'R', ListCommand::kFirst},
    KeyBinding{KeyKind::kScan, 79, ListCommand::kLast},  // End
    KeyBinding{KeyKind::kAfterCtrlQ, 'C', ListCommand::kLast},
    KeyBinding{KeyKind::kCharacter, 13, ListCommand::kSelect},  // Enter
    KeyBinding{KeyKind::kCharacter, 27, ListCommand::kQuit},    // Escape
    KeyBinding{KeyKind::kScan, 59, ListCommand::kHelp},         // F1
    KeyBinding{KeyKind::kScan, 82, ListCommand::kMark},         // Ins
    KeyBinding{KeyKind::kScan, 83, ListCommand::kUnmark},       // Del
    KeyBinding{KeyKind::kCharacter, '-', ListCommand::kUnmark},
    KeyBinding{KeyKind::kCharacter, ' ', ListCommand::kToggle},
    KeyBinding{KeyKind::kCharacter, '+', ListCommand::kToggle},
    KeyBinding{KeyKind::kCharacter, 10, ListCommand::kToggleAll},  // Ctrl-J
    KeyBinding{KeyKind::kScan, 65, ListCommand::kBlockStart},      // F7
    KeyBinding{KeyKind::kAfterCtrlK, 'B', ListCommand::kBlockStart},
    KeyBinding{KeyKind::kScan, 66, ListCommand::kBlockEnd},  // F8
    KeyBinding{KeyKind::kAfterCtrlK, 'K', ListCommand::kBlockEnd},
    KeyBinding{KeyKind::kAfterCtrlK, 'H', ListCommand::kUnmarkAll},
};

ListCommand Lookup(KeyKind kind, std::uint8_t code) {
  for (const KeyBinding& binding : kKeyMap) {
    if (binding.kind == kind && binding.code == code) return binding.command;
  }
  return ListCommand::kNone;
}

// The second key of a two-key command as its capital letter: R, r and
// Ctrl-R all read as R. Any other key reads as 0, which nothing is bound to.
std::uint8_t SecondKeyLetter(std::uint8_t code) {
  if (code >= 1 && code <= 26) return static_cast<std::uint8_t>('A' + code - 1);
  if (code >= 'a' && code <= 'z')
    return static_cast<std::uint8_t>(code - 'a' + 'A');
  if (code >= 'A' && code <= 'Z') return code;
  return 0;
}

ListKey ReadTwoKeyCommand(Console& console, KeyKind kind) {
  const std::uint8_t second = console.ReadKey();
  if (second == 0) {
    console.ReadKey();  // the scan code of a key that finishes nothing
    return {};
  }
  return {Lookup(kind, SecondKeyLetter(second)), 0};
}

}  // namespace

ListKey ReadListKey(Console& console) {
  const std::uint8_t code = console.ReadKey();
  if (code == 0) return {Lookup(KeyKind::kScan, console.ReadKey()), 0};
  if (code == kCtrlQ) return ReadTwoKeyCommand(console, KeyKind::kAfterCtrlQ);
  if (code == kCtrlK) return ReadTwoKeyCommand(console, KeyKind::kAfterCtrlK);
  const ListCommand command = Lookup(KeyKind::kCharacter, code);
  if (command != ListCommand::kNone) return {command, 0};
  const std::uint8_t character = UpCase(code);
  return {ListCommand::kNone, character >= 32 ? character : std::uint8_t{0}};
}

}  // namespace console
