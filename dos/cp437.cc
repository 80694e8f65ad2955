/*
 * Translates code page 437 bytes to Unicode by table lookup and encodes the result as UTF-8.
 * Cp437NameToUtf8 joins the two steps for file names, sending just the bytes from 0x80 up through
 * the table.
 */
#include "dos/cp437.h"

namespace dos {
namespace {

constexpr std::u32string_view kCharacters =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"        // 00
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"        // 10
    U" !\"#$%&'()*+,-./"       // 20
    U"0123456789:;<=>?"        // 30
    U"@ABCDEFGHIJKLMNO"        // 40
    U"PQRSTUVWXYZ[\\]^_"       // 50
    U"`abcdefghijklmno"        // 60
    U"pqrstuvwxyz{|}~⌂"        // 70
    U"ÇüéâäàåçêëèïîìÄÅ"        // 80
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"        // 90
    U"áíóúñÑªº¿⌐¬½¼¡«»"        // A0
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"        // B0
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"        // C0
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"        // D0
    U"αßΓπΣσµτΦΘΩδ∞φε∩"        // E0
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";  // F0
// Exactly 256 entries make every uint8_t a valid index, so the lookup needs no range check.
static_assert(kCharacters.size() == 256);

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t character) {
  return kCharacters[character];
}

// The lead byte tells the length and each later byte carries six bits. U+00C7 becomes C3 87;
// U+2588 takes the three-byte branch and becomes E2 96 88.
void AppendUtf8(char32_t code_point, std::string& out) {
  const auto unit = [](char32_t bits) { return static_cast<char>(bits); };
  if (code_point < 0x80) {
    out.push_back(unit(code_point));
  } else if (code_point < 0x800) {
    out.push_back(unit(0xC0 | (code_point >> 6)));
    out.push_back(unit(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(unit(0xE0 | (code_point >> 12)));
    out.push_back(unit(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(unit(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(unit(0xF0 | (code_point >> 18)));
    out.push_back(unit(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(unit(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(unit(0x80 | (code_point & 0x3F)));
  }
}

std::string Cp437NameToUtf8(std::string_view name) {
  std::string utf8;
  for (const char c : name) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Low bytes bypass the table because it holds symbols for control codes: 0x01 would turn into
    // a smiling face and change the name.
    if (byte < 0x80) {
      utf8.push_back(c);
    } else {
      AppendUtf8(Cp437ToUnicode(byte), utf8);
    }
  }
  return utf8;
}

}  // namespace dos
