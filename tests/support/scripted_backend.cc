#include "tests/support/scripted_backend.h"

#include "dos/ctrl_break.h"

namespace console {
namespace {

constexpr std::uint8_t kCtrlBackslash = 0x1C;

}  // namespace

ScriptExhausted::ScriptExhausted(std::size_t keys_read)
    : std::runtime_error("key script exhausted after " +
                         std::to_string(keys_read) +
                         " keys: the flow read more keys than scripted") {}

std::string Keys::Ctrl(char letter) {
  const char upper = (letter >= 'a' && letter <= 'z')
                         ? static_cast<char>(letter - 'a' + 'A')
                         : letter;
  return std::string(1, static_cast<char>(upper - 'A' + 1));
}

std::string KeyScript(std::initializer_list<std::string_view> parts) {
  std::string script;
  for (std::string_view part : parts) script.append(part);
  return script;
}

ScriptedBackend::ScriptedBackend(std::string_view script) : script_(script) {}

void ScriptedBackend::AddKeys(std::string_view script) {
  script_.append(script);
}

dos::DosError ScriptedBackend::Present(Screen& screen) {
  last_screen_ = screen;
  bells_ += screen.TakeBells();
  ++presents_;
  return dos::DosError::kOk;
}

// Ctrl-\ is noted as Ctrl-Break here as the terminal notes it, so that tests
// can break a flow at a chosen key.
dos::DosResult<std::uint8_t> ScriptedBackend::ReadKeyCode() {
  if (next_key_ == script_.size()) throw ScriptExhausted(next_key_);
  // The second byte of a key without a character is the same key press.
  const bool second_byte =
      next_key_ > 0 && script_[next_key_ - 1] == '\0' && !second_byte_read_;
  second_byte_read_ = second_byte;
  if (record_snapshots_ && !second_byte) snapshots_.push_back(last_screen_);
  const auto key = static_cast<std::uint8_t>(script_[next_key_++]);
  if (key == kCtrlBackslash) dos::NoteCtrlBreak();
  return key;
}

void ScriptedBackend::DropPendingKeys() {
  dropped_keys_ += static_cast<int>(KeysLeft());
  next_key_ = script_.size();
}

void ScriptedBackend::Tone() { ++tones_; }

void ScriptedBackend::Restore() { ++restores_; }

}  // namespace console
