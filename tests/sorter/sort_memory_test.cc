// A listing that does not fit in memory is left exactly as it was, and the
// run goes on with the next area, which gets all the memory back.
#include <gtest/gtest.h>

#include <memory_resource>
#include <new>
#include <set>
#include <string>

#include "console/console.h"
#include "sorter/sort_all_areas.h"
#include "sorter/sort_listing.h"
#include "tests/support/bbs_records.h"
#include "tests/support/scratch_tree.h"
#include "tests/support/scripted_backend.h"

namespace {

// Memory with a ceiling: an allocation past it fails as the heap would.
class LimitedMemory : public std::pmr::memory_resource {
 public:
  explicit LimitedMemory(std::size_t limit) : limit_(limit) {}
  std::size_t in_use() const { return in_use_; }

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    // The check comes before the count changes, so a refused request leaves in_use_ as it was.
    // With 65000 bytes in use of 65536, a request for 536 still fits and one for 537 throws.
    if (in_use_ + bytes > limit_) throw std::bad_alloc();
    in_use_ += bytes;
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
  }
  void do_deallocate(void* p, std::size_t bytes,
                     std::size_t alignment) override {
    // The caller passes the size it asked for, as memory_resource requires, so the count is back
    // at 0 once everything has been returned.
    in_use_ -= bytes;
    std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
  }
  bool do_is_equal(const memory_resource& other) const noexcept override {
    // Containers compare resources to decide whether one may free what the other allocated.
    // Identity keeps each block with the object that counted it.
    return this == &other;
  }

  std::size_t limit_;
  std::size_t in_use_ = 0;
};

// This is 65536 bytes: far below the listings of 5000 lines (190000 and 160000 bytes) and far
// above kSmall with its 225.
constexpr std::size_t kLimit = 64 * 1024;

// Counts down, so the numbers come out in the reverse of the sorted order. The padding puts the
// first character of tail in column 18: "5000" gets 13 blanks. A number must not be longer than 17
// digits, or the unsigned subtraction wraps.
std::string Lines(int count, std::string_view tail) {
  std::string bytes;
  for (int n = count; n > 0; --n) {
    std::string name = std::to_string(n);
    bytes +=
        name + std::string(17 - name.size(), ' ') + std::string(tail) + "\r\n";
  }
  return bytes;
}

// Five lines keep the names to one digit, where order by text and order by number agree.
const std::string kSmall = Lines(5, ",  1 12-01-94 A small file");
const std::string kSmallSorted =
    "1                ,  1 12-01-94 A small file\r\n"
    "2                ,  1 12-01-94 A small file\r\n"
    "3                ,  1 12-01-94 A small file\r\n"
    "4                ,  1 12-01-94 A small file\r\n"
    "5                ,  1 12-01-94 A small file\r\n";

struct TooBigCase {
  const char* name;
  std::string listing;
};

class TooBigListing : public testing::TestWithParam<TooBigCase> {};

// Both sorts draw on the same memory, so the second one can succeed just when the first has given
// back enough of its share.
TEST_P(TooBigListing, StaysAsItWasAndTheMemoryComesBack) {
  test_support::ScratchTree tree;
  tree.WriteFile("BIG/SFFILES.BBS", GetParam().listing);
  tree.WriteFile("SMALL/SFFILES.BBS", kSmall);
  dos::DosDisk disk = tree.Disk();
  LimitedMemory memory(kLimit);

  EXPECT_EQ(sorter::SortListing(disk, "C:\\BIG\\", &memory),
            sorter::ListingOutcome::kOutOfMemory);
  EXPECT_EQ(memory.in_use(), 0u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two listings of 160000 bytes or
  // more.
  EXPECT_TRUE(tree.ReadFile("BIG/SFFILES.BBS") == GetParam().listing);
  // A temporary file left beside the listing would show up here.
  EXPECT_EQ(tree.Names("BIG"), std::set<std::string>{"SFFILES.BBS"});

  EXPECT_EQ(sorter::SortListing(disk, "C:\\SMALL\\", &memory),
            sorter::ListingOutcome::kSorted);
  EXPECT_EQ(tree.ReadFile("SMALL/SFFILES.BBS"), kSmallSorted);
}

INSTANTIATE_TEST_SUITE_P(
    Memory, TooBigListing,
    testing::Values(
        TooBigCase{"TooManyEntries", Lines(5000, ",  1 12-01-94 Entry")},
        TooBigCase{"TooManyHeaderLines", Lines(5000, "A header line")}),
    [](const testing::TestParamInfo<TooBigCase>& case_info) {
      // The name becomes part of the test's name, so it must be unique and hold letters, digits or
      // underscores.
      return std::string(case_info.param.name);
    });

TEST(TooBigListingRun, NamesTheListingAndGoesOn) {
  test_support::ScratchTree tree;
  // The directories are stored without a closing backslash, while the screen rows expected below
  // show one.
  tree.WriteFile("BBS/SFFAREA.DAT",
                 test_support::AreaRecordBytes({.directory = "C:\\BIG"}) +
                     test_support::AreaRecordBytes({.directory = "C:\\SMALL"}));
  tree.WriteFile("BIG/SFFILES.BBS", Lines(5000, ",  1 12-01-94 Entry"));
  tree.WriteFile("SMALL/SFFILES.BBS", kSmall);
  dos::DosDisk disk = tree.Disk("BBS");
  console::ScriptedBackend backend;
  console::Console console(backend);
  LimitedMemory memory(kLimit);

  sorter::SortAllAreas(disk, console, &memory);
  // LastScreen() is the copy taken at the latest Present, so what was written since then needs
  // this call to be seen.
  console.Present();
  const console::Screen& screen = backend.LastScreen();
  EXPECT_EQ(screen.RowText(1).substr(0, 45),
            " Working on Sffiles.BBS in this dir: C:\\BIG\\ ");
  EXPECT_EQ(screen.RowText(2).substr(0, 60),
            " Not enough memory to sort Sffiles.BBS in this dir: C:\\BIG\\ ");
  EXPECT_EQ(screen.RowText(3).substr(0, 47),
            " Working on Sffiles.BBS in this dir: C:\\SMALL\\ ");
  EXPECT_EQ(tree.ReadFile("SMALL/SFFILES.BBS"), kSmallSorted);
}

}  // namespace
