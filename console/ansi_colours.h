// The eight DOS colours in a terminal's ANSI numbering: DOS counts blue 1,
// green 2, red 4, ANSI red 1, green 2, blue 4. Bright colours (DOS 8-15)
// take the same place among ANSI's bright ones.
#pragma once

#include <array>

namespace console {

inline constexpr std::array<int, 8> kAnsiColourOfDos = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace console
