// The backend of the tests: keys come from a script of DOS code bytes, and
// what the console presents is kept as a screen model to read back. No
// terminal is involved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_backend.h"
#include "console/screen.h"

namespace console {

// A read past the end of the script: the flow under test wanted more keys
// than the test gave it.
class ScriptExhausted : public std::runtime_error {
 public:
  explicit ScriptExhausted(std::size_t keys_read);
};

// DOS key codes to spell scripts with; printable keys are their own bytes.
struct Keys {
  static constexpr std::string_view Enter{"\r", 1};
  static constexpr std::string_view Escape{"\x1b", 1};
  static constexpr std::string_view Backspace{"\b", 1};
  static constexpr std::string_view Tab{"\t", 1};
  static constexpr std::string_view Space{" ", 1};
  static constexpr std::string_view CtrlEnter{"\n", 1};
  // Ctrl-\ counts as Ctrl-Break: reading it notes Ctrl-Break.
  static constexpr std::string_view CtrlBreak{"\x1c", 1};
  static constexpr std::string_view F1{"\0\x3b", 2};
  static constexpr std::string_view F2{"\0\x3c", 2};
  static constexpr std::string_view F3{"\0\x3d", 2};
  static constexpr std::string_view F4{"\0\x3e", 2};
  static constexpr std::string_view F5{"\0\x3f", 2};
  static constexpr std::string_view F6{"\0\x40", 2};
  static constexpr std::string_view F7{"\0\x41", 2};
  static constexpr std::string_view F8{"\0\x42", 2};
  static constexpr std::string_view F9{"\0\x43", 2};
  static constexpr std::string_view F10{"\0\x44", 2};
  static constexpr std::string_view Home{"\0\x47", 2};
  static constexpr std::string_view Up{"\0\x48", 2};
  static constexpr std::string_view PgUp{"\0\x49", 2};
  static constexpr std::string_view Left{"\0\x4b", 2};
  static constexpr std::string_view Right{"\0\x4d", 2};
  static constexpr std::string_view End{"\0\x4f", 2};
  static constexpr std::string_view Down{"\0\x50", 2};
  static constexpr std::string_view PgDn{"\0\x51", 2};
  static constexpr std::string_view Ins{"\0\x52", 2};
  static constexpr std::string_view Del{"\0\x53", 2};

  // Ctrl and a letter, either case: Ctrl('K') is 11.
  static std::string Ctrl(char letter);
};

// Joins keys and texts into one script: KeyScript({"abc", Keys::Enter}).
std::string KeyScript(std::initializer_list<std::string_view> parts);

class ScriptedBackend : public ConsoleBackend {
 public:
  explicit ScriptedBackend(std::string_view script = {});

  void AddKeys(std::string_view script);
  std::size_t KeysLeft() const { return script_.size() - next_key_; }
  std::size_t KeysRead() const { return next_key_; }

  // When on, the last presented screen is kept at each key press (once for
  // the two bytes of a key without a character): the screen the user saw
  // when pressing that key.
  void RecordSnapshots(bool on) { record_snapshots_ = on; }
  const std::vector<Screen>& Snapshots() const { return snapshots_; }

  const Screen& LastScreen() const { return last_screen_; }
  int Presents() const { return presents_; }
  int Bells() const { return bells_; }
  int Tones() const { return tones_; }
  int Restores() const { return restores_; }
  int DroppedKeys() const { return dropped_keys_; }

  dos::DosError Present(Screen& screen) override;
  // Throws ScriptExhausted when the script has no key left.
  dos::DosResult<std::uint8_t> ReadKeyCode() override;
  void DropPendingKeys() override;
  void Tone() override;
  void Restore() override;

 private:
  std::string script_;
  std::size_t next_key_ = 0;
  bool second_byte_read_ = false;
  bool record_snapshots_ = false;
  std::vector<Screen> snapshots_;
  Screen last_screen_;
  int presents_ = 0;
  int bells_ = 0;
  int tones_ = 0;
  int restores_ = 0;
  int dropped_keys_ = 0;
};

}  // namespace console
