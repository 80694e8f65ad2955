// The move log's place and its lines.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "mover/move_log_file.h"

namespace mover {
namespace {

// A variable missing from the map is unset, while one with an empty value is set but empty; the
// two can give different paths. No path means that no log is kept.
struct PathCase {
  std::map<std::string, std::string> environment;
  std::optional<std::string> path;
};

class MoveLogPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(MoveLogPathTest, FollowsTheSettings) {
  const std::map<std::string, std::string>& environment =
      GetParam().environment;
  // Stands in for the C getenv, with a null pointer for an unset name. The returned pointer refers
  // into the parameter's map, which outlives the call.
  const auto getenv = [&environment](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
  EXPECT_EQ(MoveLogPath(getenv), GetParam().path);
}

// TRAVIK_LOG wins over XDG_STATE_HOME, which wins over HOME. TRAVIK_LOG is the full file name,
// while the other two get travik/moves.log added below them. With nothing set there is no place
// for a log.
INSTANTIATE_TEST_SUITE_P(
    Settings, MoveLogPathTest,
    testing::Values(
        PathCase{{{"HOME", "/home/bbs"}},
                 "/home/bbs/.local/state/travik/moves.log"},
        PathCase{{{"HOME", "/home/bbs"}, {"XDG_STATE_HOME", "/var/state"}},
                 "/var/state/travik/moves.log"},
        // Only an absolute XDG_STATE_HOME counts.
        PathCase{{{"HOME", "/home/bbs"}, {"XDG_STATE_HOME", "state"}},
                 "/home/bbs/.local/state/travik/moves.log"},
        PathCase{{{"HOME", "/home/bbs"}, {"XDG_STATE_HOME", ""}},
                 "/home/bbs/.local/state/travik/moves.log"},
        PathCase{{{"HOME", "/home/bbs"},
                  {"XDG_STATE_HOME", "/var/state"},
                  {"TRAVIK_LOG", "/srv/bbs/moves.txt"}},
                 "/srv/bbs/moves.txt"},
        // An empty TRAVIK_LOG turns the log off.
        PathCase{{{"HOME", "/home/bbs"}, {"TRAVIK_LOG", ""}}, std::nullopt},
        PathCase{{}, std::nullopt}));

// Fields are separated by tabs: time, source, target, name, outcome. In the last case the literal
// is split after \x81, because B and E are hex digits and would be read as part of the escape.
TEST(MoveLogLineTest, OneLinePerOutcome) {
  const std::string time = "2026-12-24 21:07:33";
  EXPECT_EQ(
      MoveLogLine({"C:\\NEW\\", "C:\\UTILS\\", "ARJ.EXE", MoveHow::kRenamed},
                  time),
      time + "\tC:\\NEW\\\tC:\\UTILS\\\tARJ.EXE\trename\n");
  // An uncataloged file has no target; the empty string is written as "-", so the line keeps its
  // number of fields.
  EXPECT_EQ(
      MoveLogLine({"C:\\NEW\\", "", "GONE.ZIP", MoveHow::kUncataloged}, time),
      time + "\tC:\\NEW\\\t-\tGONE.ZIP\tuncataloged\n");
  // Only the failed line here carries a further field, the DOS error's number; kAccessDenied is
  // written as 5.
  EXPECT_EQ(MoveLogLine({"C:\\NEW\\", "D:\\", "A.ZIP", MoveHow::kFailed,
                         dos::DosError::kAccessDenied},
                        time),
            time + "\tC:\\NEW\\\tD:\\\tA.ZIP\tfailed\tDOS error 5\n");
  // Code page 437 names in UTF-8.
  EXPECT_EQ(MoveLogLine({"C:\\M\x9A SIK\\", "C:\\X\\",
                         "\x81"
                         "BER.TXT",
                         MoveHow::kCopied},
                        time),
            time + "\tC:\\MÜ SIK\\\tC:\\X\\\tüBER.TXT\tcopy\n");
}

}  // namespace
}  // namespace mover
