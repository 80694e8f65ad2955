/*
 * Checks how bytes of code page 437 become Unicode characters and how those are encoded as UTF-8,
 * first with a table of sample bytes and then with one character for each encoded length.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// The expected character is given twice, as a code point and as text, so that a wrong table entry
// and a wrong encoding can be told apart. The text literals count on a compiler that stores narrow
// strings as UTF-8.
struct GlyphCase {
  std::uint8_t character;
  char32_t glyph;
  const char* utf8;
};

class Cp437Test : public testing::TestWithParam<GlyphCase> {};

TEST_P(Cp437Test, ByteShowsAsItsGlyph) {
  EXPECT_EQ(Cp437Glyph(GetParam().character), GetParam().glyph);
  // Has to start empty, because the function appends to the string and does not replace it.
  std::string utf8;
  AppendCp437Utf8(GetParam().character, utf8);
  EXPECT_EQ(utf8, GetParam().utf8);
}

// The samples include the bytes where a plain copy would go wrong. The codes below 0x20 and 0x7F
// are pictures and not controls, 0x00 shows as a space, and 0xFF is a no-break space rather than
// the ordinary one.
INSTANTIATE_TEST_SUITE_P(Table, Cp437Test,
                         testing::Values(GlyphCase{0x00, U' ', " "},
                                         GlyphCase{0x01, U'\u263A', "\u263A"},
                                         GlyphCase{0x07, U'\u2022', "\u2022"},
                                         GlyphCase{0x18, U'\u2191', "\u2191"},
                                         GlyphCase{0x19, U'\u2193', "\u2193"},
                                         GlyphCase{0x1F, U'\u25BC', "\u25BC"},
                                         GlyphCase{0x41, U'A', "A"},
                                         GlyphCase{0x5C, U'\\', "\\"},
                                         GlyphCase{0x7F, U'\u2302', "\u2302"},
                                         GlyphCase{0x80, U'\u00C7', "\u00C7"},
                                         GlyphCase{0x9E, U'\u20A7', "\u20A7"},
                                         GlyphCase{0xB2, U'\u2593', "\u2593"},
                                         GlyphCase{0xB3, U'\u2502', "\u2502"},
                                         GlyphCase{0xCD, U'\u2550', "\u2550"},
                                         GlyphCase{0xD5, U'\u2552', "\u2552"},
                                         GlyphCase{0xE1, U'\u00DF', "\u00DF"},
                                         GlyphCase{0xFB, U'\u221A', "\u221A"},
                                         GlyphCase{0xFF, U'\u00A0', "\u00A0"}),
                         [](const auto& test) {
                           // The name carries the decimal value, so the case for 0x41 is called
                           // Byte65.
                           return "Byte" + std::to_string(test.param.character);
                         });

// One to four bytes, all appended to the same string. U+2550 shows the split: its bits 0010 010101
// 010000 go behind the markers 1110, 10 and 10 and give E2 95 90.
TEST(Utf8Test, EncodesEveryLength) {
  std::string out;
  AppendUtf8(U'\x7F', out);
  AppendUtf8(U'\u00A0', out);
  AppendUtf8(U'\u2550', out);
  AppendUtf8(U'\U0001F600', out);
  EXPECT_EQ(out, "\x7F\xC2\xA0\xE2\x95\x90\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace console
