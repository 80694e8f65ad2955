// The entries of the games and utilities areas that the mover's session
// tests move about.
#pragma once

#include <string>

#include "tests/support/bbs_records.h"

namespace mover_test {

inline const std::string kDoom =
    test_support::EntryLine("DOOM.ZIP", " 12-01-93  Doom, shareware");
inline const std::string kQuake =
    test_support::EntryLine("QUAKE.ZIP", " 06-22-96  Quake demo");
inline const std::string kKeen =
    test_support::EntryLine("KEEN.ZIP", " 04-01-91  Commander Keen");
inline const std::string kPkzip =
    test_support::EntryLine("PKZIP.EXE", " 02-01-93  Archiver");

}  // namespace mover_test
