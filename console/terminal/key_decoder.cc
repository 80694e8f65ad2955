#include "console/terminal/key_decoder.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "console/cp437.h"

namespace console {
namespace {

constexpr char kEscape = '\x1b';
constexpr std::uint8_t kCtrlBackslash = 28;
// No terminal sends a longer sequence; anything longer is noise to drop.
constexpr std::size_t kLongestSequence = 32;

std::string Character(std::uint8_t code) {
  return std::string(1, static_cast<char>(code));
}
std::string Scan(std::uint8_t scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

// The sequences of xterm-like terminals, the Linux console, tmux, screen and
// rxvt, in the form left after DecodeKey has dropped the modifier parameters
// (";2".. ";8", or a leading "1;"): a modified key counts as the plain key.
struct KeySequence {
  std::string_view sequence;
  std::uint8_t scan_code;  // 0: the character key in `character`
  std::uint8_t character = 0;
};

constexpr KeySequence kKeySequences[] = {
    // Cursor keys, normal and application mode; rxvt's shifted forms.
    {"\x1b[A", 72},
    {"\x1b[B", 80},
    {"\x1b[C", 77},
    {"\x1b[D", 75},
    {"\x1bOA", 72},
    {"\x1bOB", 80},
    {"\x1bOC", 77},
    {"\x1bOD", 75},
    {"\x1b[a", 72},
    {"\x1b[b", 80},
    {"\x1b[c", 77},
    {"\x1b[d", 75},
    {"\x1bOa", 72},
    {"\x1bOb", 80},
    {"\x1bOc", 77},
    {"\x1bOd", 75},
    // Home and End: xterm, tmux/screen/Linux console, rxvt.
    {"\x1b[H", 71},
    {"\x1b[F", 79},
    {"\x1bOH", 71},
    {"\x1bOF", 79},
    {"\x1b[1~", 71},
    {"\x1b[4~", 79},
    {"\x1b[7~", 71},
    {"\x1b[8~", 79},
    {"\x1b[2~", 82},
    {"\x1b[3~", 83},
    {"\x1b[5~", 73},
    {"\x1b[6~", 81},
    // F1-F4: vt100 / xterm, xterm with modifiers, vt220 / rxvt.
    {"\x1bOP", 59},
    {"\x1bOQ", 60},
    {"\x1bOR", 61},
    {"\x1bOS", 62},
    {"\x1b[P", 59},
    {"\x1b[Q", 60},
    {"\x1b[R", 61},
    {"\x1b[S", 62},
    {"\x1b[11~", 59},
    {"\x1b[12~", 60},
    {"\x1b[13~", 61},
    {"\x1b[14~", 62},
    // F1-F5 on the Linux console.
    {"\x1b[[A", 59},
    {"\x1b[[B", 60},
    {"\x1b[[C", 61},
    {"\x1b[[D", 62},
    {"\x1b[[E", 63},
    {"\x1b[15~", 63},
    {"\x1b[17~", 64},
    {"\x1b[18~", 65},
    {"\x1b[19~", 66},
    {"\x1b[20~", 67},
    {"\x1b[21~", 68},
    // Shift-Tab.
    {"\x1b[Z", 15},
    // The keypad's Enter in application mode.
    {"\x1bOM", 0, 13},
};

KeyDecodeResult Key(std::size_t length, std::string codes) {
  return {KeyDecodeStatus::kKey, length, std::move(codes)};
}
KeyDecodeResult Ignored(std::size_t length) {
  return {KeyDecodeStatus::kIgnored, length, {}};
}
KeyDecodeResult NeedMore() { return {KeyDecodeStatus::kNeedMore, 0, {}}; }

// A key that is one byte, or the byte a modified-key report names.
KeyDecodeResult SingleByteKey(std::uint8_t byte, std::size_t length) {
  switch (byte) {
    case 0:  // Ctrl-@ is a key without a character on DOS.
      return Key(length, Scan(3));
    case kCtrlBackslash:
      return {KeyDecodeStatus::kCtrlBreak, length, {}};
    case 127:
      return Key(length, Character(8));
    default:
      if (byte < 0x80) return Key(length, Character(byte));
      return Ignored(length);
  }
}

// The code page 437 byte of an upper-half glyph; characters of the lower
// half (the glyphs of control bytes) are never typed as such.
std::optional<std::uint8_t> Cp437Byte(char32_t code_point) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (Cp437Glyph(static_cast<std::uint8_t>(byte)) == code_point) {
      return static_cast<std::uint8_t>(byte);
    }
  }
  return std::nullopt;
}

KeyDecodeResult UnicodeKey(char32_t code_point, std::size_t length) {
  if (code_point < 0x80) {
    return SingleByteKey(static_cast<std::uint8_t>(code_point), length);
  }
  const std::optional<std::uint8_t> byte = Cp437Byte(code_point);
  if (!byte) return Ignored(length);
  return Key(length, Character(*byte));
}

// A UTF-8 encoded character; malformed bytes are dropped one by one.
KeyDecodeResult DecodeUtf8(std::string_view pending, bool more_may_come) {
  const auto lead = static_cast<std::uint8_t>(pending[0]);
  std::size_t size = 0;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    code_point = lead & 0x07;
  } else {
    return Ignored(1);
  }
  for (std::size_t i = 1; i < size; ++i) {
    if (i == pending.size()) {
      return more_may_come ? NeedMore() : Ignored(i);
    }
    const auto unit = static_cast<std::uint8_t>(pending[i]);
    if ((unit & 0xC0) != 0x80) return Ignored(i);
    code_point = (code_point << 6) | (unit & 0x3F);
  }
  const bool overlong =
      (size == 3 && code_point < 0x800) || (size == 4 && code_point < 0x10000);
  const bool invalid =
      code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF);
  if (overlong || invalid) return Ignored(size);
  return UnicodeKey(code_point, size);
}

// The numeric parameters of a sequence ("27;5;13" -> 27, 5, 13); nullopt
// when they hold anything but digits and semicolons.
std::optional<std::vector<int>> Parameters(std::string_view text) {
  std::vector<int> numbers(1, 0);
  for (const char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (numbers.back() < 1'000'000)
        numbers.back() = numbers.back() * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// A key reported with its modifiers as a character code (xterm's
// modifyOtherKeys "CSI 27;m;c~", and "CSI c;m u"). The modifier value is 1
// plus 1 for Shift, 2 for Alt, 4 for Ctrl.
KeyDecodeResult ModifiedCharacterKey(int code, int modifier,
                                     std::size_t length) {
  const int modifiers = modifier > 0 ? modifier - 1 : 0;
  const bool shift = (modifiers & 1) != 0;
  const bool alt = (modifiers & 2) != 0;
  const bool ctrl = (modifiers & 4) != 0;
  if (alt || code < 0 || code > 0x10FFFF) return Ignored(length);
  if (code == '\r') return Key(length, Character(ctrl ? '\n' : '\r'));
  if (code == '\t') return Key(length, shift ? Scan(15) : Character('\t'));
  if (ctrl) {
    const bool has_control_code =
        (code >= '@' && code <= '_') || (code >= 'a' && code <= 'z');
    if (!has_control_code) return Ignored(length);
    return SingleByteKey(static_cast<std::uint8_t>(code & 0x1F), length);
  }
  return UnicodeKey(static_cast<char32_t>(code), length);
}

// The form of a sequence that kKeySequences lists: modifiers dropped.
std::string CanonicalSequence(std::string_view introducer,
                              const std::vector<int>& parameters, char final) {
  std::string canonical(introducer);
  const bool numbered_key =
      final == '~' || final == '^' || final == '$' || final == '@';
  if (numbered_key) {
    canonical += std::to_string(parameters[0]);
    canonical += '~';
  } else {
    canonical += final;
  }
  return canonical;
}

KeyDecodeResult TableKey(const std::string& canonical, std::size_t length) {
  for (const KeySequence& entry : kKeySequences) {
    if (entry.sequence != canonical) continue;
    if (entry.scan_code == 0) return Key(length, Character(entry.character));
    return Key(length, Scan(entry.scan_code));
  }
  return Ignored(length);
}

// A complete CSI or SS3 sequence: introducer, parameter bytes, final byte.
KeyDecodeResult SequenceKey(std::string_view introducer,
                            std::string_view parameter_text, char final,
                            std::size_t length) {
  const std::optional<std::vector<int>> parameters = Parameters(parameter_text);
  if (!parameters) return Ignored(length);
  const std::vector<int>& p = *parameters;
  if (introducer == "\x1b[") {
    if (final == '~' && p.size() == 3 && p[0] == 27) {
      return ModifiedCharacterKey(p[2], p[1], length);
    }
    if (final == 'u') {
      return ModifiedCharacterKey(p[0], p.size() > 1 ? p[1] : 1, length);
    }
  }
  return TableKey(CanonicalSequence(introducer, p, final), length);
}

// ESC [ or ESC O and what follows: parameter bytes (0x30-0x3F),
// intermediate bytes (0x20-0x2F), one final byte (0x40-0x7E).
KeyDecodeResult DecodeSequence(std::string_view pending, bool more_may_come) {
  const std::string_view introducer = pending.substr(0, 2);
  std::size_t at = 2;
  if (introducer == "\x1b[" && pending.size() > at && pending[at] == '[') {
    // The Linux console's F1-F5: ESC [ [ and one letter.
    if (pending.size() < 4) {
      return more_may_come ? NeedMore() : Ignored(pending.size());
    }
    return TableKey(std::string(pending.substr(0, 4)), 4);
  }
  std::size_t parameters_end = 0;
  for (; at < pending.size() && at < kLongestSequence; ++at) {
    const auto byte = static_cast<std::uint8_t>(pending[at]);
    if (byte >= 0x30 && byte <= 0x3F && parameters_end == 0) continue;
    if (parameters_end == 0) parameters_end = at;
    if (byte >= 0x20 && byte <= 0x2F) continue;
    if (byte >= 0x40 && byte <= 0x7E) {
      if (at != parameters_end) return Ignored(at + 1);
      return SequenceKey(introducer, pending.substr(2, at - 2),
                         static_cast<char>(byte), at + 1);
    }
    // A byte that cannot stand in a sequence ends it unfinished; it starts
    // the next key.
    return Ignored(at);
  }
  if (at == kLongestSequence) return Ignored(at);
  return more_may_come ? NeedMore() : Ignored(pending.size());
}

KeyDecodeResult DecodeEscape(std::string_view pending, bool more_may_come) {
  if (pending.size() == 1) {
    return more_may_come ? NeedMore() : Key(1, Character(27));
  }
  if (pending[1] == '[' || pending[1] == 'O') {
    return DecodeSequence(pending, more_may_come);
  }
  // Escape followed by another key (or Alt and a key): the Escape key, then
  // that key on its own.
  return Key(1, Character(27));
}

}  // namespace

KeyDecodeResult DecodeKey(std::string_view pending, bool more_may_come) {
  if (pending.empty()) return NeedMore();
  const auto first = static_cast<std::uint8_t>(pending[0]);
  if (first == kEscape) return DecodeEscape(pending, more_may_come);
  if (first >= 0x80) return DecodeUtf8(pending, more_may_come);
  return SingleByteKey(first, 1);
}

}  // namespace console
