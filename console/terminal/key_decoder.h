// Turns the bytes a terminal sends for key presses into DOS key codes. A
// plain function over a byte string, so that every terminal's sequences can
// be checked (and fuzzed) without a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

enum class KeyDecodeStatus {
  kKey,        // codes holds the key's DOS code bytes
  kNeedMore,   // the bytes so far begin a sequence; wait for the rest
  kIgnored,    // a key or sequence the DOS keyboard does not have
  kCtrlBreak,  // Ctrl-\ : counts as Ctrl-Break and delivers no key
};

struct KeyDecodeResult {
  KeyDecodeStatus status = KeyDecodeStatus::kNeedMore;
  // Bytes the key takes from the front of the pending input (0 with
  // kNeedMore, at least 1 otherwise).
  std::size_t length = 0;
  // One byte for a key with a character; 0 and the scan code for a key
  // without one.
  std::string codes;
};

// Decodes the first key of pending. more_may_come tells whether more bytes
// may still belong to it: false once the Escape delay has passed since the
// last byte arrived, so a lone Escape is the Escape key and an unfinished
// sequence is dropped whole rather than leaking its bytes as characters.
KeyDecodeResult DecodeKey(std::string_view pending, bool more_may_come);

}  // namespace console
