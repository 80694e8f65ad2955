#include "dos/rename_no_replace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/scratch_tree.h"

namespace dos {
namespace {

using RenameFunction = int (*)(const std::string&, const std::string&);

// Both ways of renaming must behave alike: the fallback is taken only on file
// systems that refuse the first, so it is tried here on its own.
class RenameNoReplaceTest : public ::testing::TestWithParam<RenameFunction> {
 protected:
  test_support::ScratchTree scratch_;
};

TEST_P(RenameNoReplaceTest, MovesOnlyOntoAFreeName) {
  const RenameFunction rename = GetParam();
  scratch_.WriteFile("a", "a");
  scratch_.WriteFile("b", "b");
  EXPECT_EQ(rename(scratch_.Join("a"), scratch_.Join("b")), EEXIST);
  EXPECT_EQ(scratch_.ReadFile("a"), "a");
  EXPECT_EQ(scratch_.ReadFile("b"), "b");
  EXPECT_EQ(rename(scratch_.Join("a"), scratch_.Join("c")), 0);
  EXPECT_EQ(scratch_.Listing(), "b c");
  EXPECT_EQ(scratch_.ReadFile("c"), "a");
  EXPECT_EQ(rename(scratch_.Join("gone"), scratch_.Join("d")), ENOENT);
}

TEST_P(RenameNoReplaceTest, RefusesToCrossFileSystems) {
  test_support::ScratchTree other("/dev/shm");
  scratch_.WriteFile("a", "a");
  EXPECT_EQ(GetParam()(scratch_.Join("a"), other.Join("a")), EXDEV);
  EXPECT_EQ(scratch_.Listing(), "a");
  EXPECT_EQ(other.Listing(), "");
}

INSTANTIATE_TEST_SUITE_P(BothWays, RenameNoReplaceTest,
                         ::testing::Values(&RenameNoReplace, &RenameByLink));

}  // namespace
}  // namespace dos
