// Ordalyn on a terminal writes its lines as DOS writes text at the cursor:
// a line of exactly 80 characters leaves the cursor on the next row, so the
// line end that follows leaves an empty row.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"
#include "tests/support/tmux_harness.h"

namespace {

using test_support::TmuxOptions;
using test_support::TmuxSession;

constexpr std::string_view kWorking = " Working on Sffiles.BBS in this dir: ";

std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

TEST(OrdalynOnATerminal, ALineOfEightyCharactersIsFollowedByAnEmptyRow) {
  if (!TmuxSession::TmuxAvailable()) GTEST_SKIP() << "tmux is missing";
  test_support::ScratchTree tree;
  // 37 + 43 characters: the first area's line fills the row exactly, the
  // second's falls one short.
  const std::string full = "C:\\" + std::string(39, 'F') + "\\";
  const std::string short_of_full = "C:\\" + std::string(38, 'S') + "\\";
  ASSERT_EQ(kWorking.size() + full.size(), 80u);
  tree.WriteFile(
      "BBS/SFFAREA.DAT",
      test_support::AreaRecordBytes({.directory = full}) +
          test_support::AreaRecordBytes({.directory = short_of_full}) +
          test_support::AreaRecordBytes({.directory = "C:\\LAST"}));
  for (const std::string& dir :
       {std::string(39, 'F'), std::string(38, 'S'), std::string("LAST")}) {
    tree.WriteFile(dir + "/SFFILES.BBS", "Header\r\n");
  }
  TmuxOptions options;
  options.environment = {"DOS_DRIVE_C=" + tree.path()};
  const auto session = TmuxSession::Start(
      {"sh", "-c",
       "cd '" + tree.Join("BBS") + "' && exec '" ORDALYN_BINARY "'"},
      options);
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(session->WaitForExit(), 0) << session->Capture();
  const std::vector<std::string> rows = Rows(session->Capture());
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], std::string(kWorking) + full);
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], std::string(kWorking) + short_of_full);
  EXPECT_EQ(rows[3], std::string(kWorking) + "C:\\LAST\\");
}

}  // namespace
