// The scratch trees themselves: a tree its test process could not remove
// (the process ended without unwinding) is removed by the next process.
#include "tests/support/scratch_tree.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

// A child process makes a tree under parent and ends at once, as a fatal
// I/O stop does; the tree's name, or "" when the child failed.
std::string TreeLeftByEndedChild(const std::string& parent) {
  int names[2];
  if (::pipe(names) != 0) return "";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(names[0]);
    const test_support::ScratchTree left(parent);
    const std::string name =
        std::filesystem::path(left.path()).filename().string();
    const bool written = ::write(names[1], name.data(), name.size()) ==
                         static_cast<ssize_t>(name.size());
    std::_Exit(written ? 0 : 1);
  }
  ::close(names[1]);
  char buffer[256];
  const ssize_t count = ::read(names[0], buffer, sizeof buffer);
  ::close(names[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (count <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  return std::string(buffer, static_cast<std::size_t>(count));
}

TEST(ScratchTreeTest, ATreeOfAnEndedProcessGoesWithTheNextProcesssFirstTree) {
  const test_support::ScratchTree parent;
  const std::string left = TreeLeftByEndedChild(parent.path());
  ASSERT_NE(left, "");
  ASSERT_EQ(parent.Names(), std::set<std::string>{left});

  const test_support::ScratchTree next(parent.path());
  EXPECT_EQ(parent.Names(),
            std::set<std::string>{
                std::filesystem::path(next.path()).filename().string()});
}

TEST(ScratchTreeTest, ATreeOfARunningProcessStays) {
  const test_support::ScratchTree parent;
  parent.MakeDirectory("scratch-1-abcdef");  // pid 1 always runs
  parent.MakeDirectory("scratch-other");
  const test_support::ScratchTree next(parent.path());
  EXPECT_TRUE(parent.Exists("scratch-1-abcdef"));
  EXPECT_TRUE(parent.Exists("scratch-other"));
}

}  // namespace
