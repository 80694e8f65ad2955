/*
 * Drives file replacement from start to finish: text goes to a scratch file beside the target, and
 * Place or PlaceIfUnchanged then gives that file the target's name. The fixture maps drive C to a
 * fresh host directory, so DOS paths in lower case must find host files spelled in capitals. Tests
 * set up the old state through scratch_, work through disk_, and read listings, contents and
 * permission bits back from the host. A second fixture takes a stamp of the listing first and lets
 * another writer act before the new version is placed.
 */
#include "dos/replacement_file.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "dos/dos_disk.h"
#include "tests/support/scratch_tree.h"

namespace dos {
namespace {

// The span only borrows the characters, so the text has to outlive every use of the result.
std::span<const std::byte> Bytes(std::string_view text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

mode_t PermissionsOf(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  // The mask drops the file type but keeps the set-ID and sticky bits, so 02664 can be told from
  // 0664.
  return status.st_mode & 07777;
}

class ReplacementFileTest : public ::testing::Test {
 protected:
  // Reads scratch_.path(), which works only because scratch_ is declared, and so constructed,
  // before disk_.
  ReplacementFileTest() : disk_(DriveTable(Roots(), scratch_.path())) {}

  std::array<std::optional<std::string>, 26> Roots() const {
    std::array<std::optional<std::string>, 26> roots;
    // Index 2 is drive C; the other 25 letters stay empty and have no root.
    roots['C' - 'A'] = scratch_.path();
    return roots;
  }

  // Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
  // that returns one. The replacement is moved out, so the caller alone holds it.
  ReplacementFile Begin(std::string_view path) {
    auto replacement = disk_.BeginReplacement(path);
    EXPECT_TRUE(replacement.ok());
    return std::move(replacement).value();
  }

  // Keep this order: disk_ is built from the path of scratch_, and is destroyed before the
  // directory is removed.
  test_support::ScratchTree scratch_;
  DosDisk disk_;
};

TEST_F(ReplacementFileTest, ReplacesTheFileKeepingItsNameAndPermissions) {
  scratch_.MakeDirectory("AREA");
  scratch_.WriteFile("AREA/SFFILES.BBS", "old\r\n");
  ::chmod(scratch_.Join("AREA/SFFILES.BBS").c_str(), 0640);
  ReplacementFile replacement = Begin("area\\sffiles.bbs");
  EXPECT_EQ(replacement.WriteLine("new one"), DosError::kOk);
  // A block is written as it is, without a line ending: 3 bytes in, 3 counted. The line break
  // after "raw" in the final text comes from the empty WriteLine that follows.
  EXPECT_EQ(replacement.WriteBlock(Bytes("raw")).value(), 3u);
  EXPECT_EQ(replacement.WriteLine(""), DosError::kOk);
  // Nothing reaches the listing before the new version is complete.
  EXPECT_EQ(scratch_.ReadFile("AREA/SFFILES.BBS"), "old\r\n");
  EXPECT_EQ(replacement.Place(PlaceMode::kReplace), DosError::kOk);
  EXPECT_EQ(scratch_.Listing("AREA"), "SFFILES.BBS");
  EXPECT_EQ(scratch_.ReadFile("AREA/SFFILES.BBS"), "new one\r\nraw\r\n");
  EXPECT_EQ(PermissionsOf(scratch_.Join("AREA/SFFILES.BBS")), 0640u);
}

TEST_F(ReplacementFileTest, ANewFileTakesTheDefaultPermissions) {
  // The mask belongs to the whole process, so it is put back before the checks. With 022 the usual
  // 0666 becomes 0644. It spans both Begin and Place, so the test does not depend on which of them
  // sets the mode.
  const mode_t mask = ::umask(022);
  ReplacementFile replacement = Begin("NEW.BBS");
  EXPECT_EQ(replacement.WriteLine("x"), DosError::kOk);
  EXPECT_EQ(replacement.Place(PlaceMode::kNoReplace), DosError::kOk);
  ::umask(mask);
  EXPECT_EQ(scratch_.Listing(), "NEW.BBS");
  EXPECT_EQ(PermissionsOf(scratch_.Join("NEW.BBS")), 0644u);
}

TEST_F(ReplacementFileTest, NoReplaceLeavesAnExistingFileAndNoScratch) {
  scratch_.WriteFile("Target.Txt", "keep");
  // The host would allow TARGET.TXT beside Target.Txt, but to DOS they are one name, so kNoReplace
  // has to see it as taken.
  ReplacementFile replacement = Begin("TARGET.TXT");
  EXPECT_EQ(replacement.WriteLine("lost"), DosError::kOk);
  EXPECT_EQ(replacement.Place(PlaceMode::kNoReplace), DosError::kAccessDenied);
  EXPECT_EQ(scratch_.Listing(), "Target.Txt");
  EXPECT_EQ(scratch_.ReadFile("Target.Txt"), "keep");
}

TEST_F(ReplacementFileTest, DiscardAndDestructionLeaveNothingBehind) {
  scratch_.WriteFile("SFFILES.BBS", "old");
  {
    ReplacementFile replacement = Begin("sffiles.bbs");
    EXPECT_EQ(replacement.WriteLine("new"), DosError::kOk);
    // The scratch file stands beside the listing, under a name no DOS
    // program would take for a file of its own.
    EXPECT_THAT(
        scratch_.Listing(),
        ::testing::MatchesRegex("\\.SFFILES\\.BBS\\.[^ ]+ SFFILES\\.BBS"));
    replacement.Discard();
    EXPECT_EQ(scratch_.Listing(), "SFFILES.BBS");
    // After Discard the object has nothing left to place; a late Place must report that and leave
    // the old listing alone.
    EXPECT_EQ(replacement.Place(PlaceMode::kReplace), DosError::kInvalidHandle);
  }
  {
    ReplacementFile replacement = Begin("sffiles.bbs");
    // Both objects are destroyed at the closing brace without a Place. The scratch file must be
    // gone afterwards, even though its ownership has changed hands.
    ReplacementFile moved = std::move(replacement);
    EXPECT_EQ(moved.WriteLine("new"), DosError::kOk);
  }
  EXPECT_EQ(scratch_.Listing(), "SFFILES.BBS");
  EXPECT_EQ(scratch_.ReadFile("SFFILES.BBS"), "old");
}

TEST_F(ReplacementFileTest, AFailedPlaceRemovesTheScratchFile) {
  scratch_.MakeDirectory("SFFILES.BBS");  // a directory stands in the way
  // Begin succeeds although a directory holds the name; the conflict comes to light only in Place,
  // which must then clean up by itself.
  ReplacementFile replacement = Begin("sffiles.bbs");
  EXPECT_EQ(replacement.WriteLine("new"), DosError::kOk);
  EXPECT_EQ(replacement.Place(PlaceMode::kReplace), DosError::kAccessDenied);
  EXPECT_EQ(scratch_.Listing(), "SFFILES.BBS");
}

TEST_F(ReplacementFileTest, LargeBlocksKeepTheirOrderWithLines) {
  ReplacementFile replacement = Begin("BIG.DAT");
  // A block this large may go round a buffer that still holds "head", so the test checks that the
  // earlier line is written out first.
  const std::string block(100000, 'b');
  EXPECT_EQ(replacement.WriteLine("head"), DosError::kOk);
  EXPECT_EQ(replacement.WriteBlock(Bytes(block)).value(), block.size());
  EXPECT_EQ(replacement.WriteLine("tail"), DosError::kOk);
  EXPECT_EQ(replacement.Place(PlaceMode::kReplace), DosError::kOk);
  EXPECT_EQ(scratch_.ReadFile("BIG.DAT"), "head\r\n" + block + "tail\r\n");
}

// Run as root (a crontab), the new version would otherwise be root's, and
// the BBS's own user could no longer append to the listing.
TEST_F(ReplacementFileTest, ReplacingKeepsTheOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  scratch_.WriteFile("SFFILES.BBS", "old\r\n");
  const std::string host = scratch_.Join("SFFILES.BBS");
  // Plain numbers do; no accounts with these IDs need to exist.
  ASSERT_EQ(::chown(host.c_str(), 4321, 8765), 0);
  // Set after the chown, because a change of owner can clear the set-ID bits.
  ASSERT_EQ(::chmod(host.c_str(), 02664), 0);
  ReplacementFile replacement = Begin("sffiles.bbs");
  EXPECT_EQ(replacement.WriteLine("new"), DosError::kOk);
  EXPECT_EQ(replacement.Place(PlaceMode::kReplace), DosError::kOk);
  struct stat status {};
  ASSERT_EQ(::stat(host.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 4321u);
  EXPECT_EQ(status.st_gid, 8765u);
  // The set-group-ID bit survives the change of owner.
  EXPECT_EQ(status.st_mode & 07777, 02664u);
}

class PlaceIfUnchangedTest : public ReplacementFileTest {
 protected:
  // The stamp comes from the open file that is read, not from a second look at the path. The
  // reader is closed on return, before the rewrite begins.
  FileStamp StampOfListing() {
    DosResult<TextReader> reader = disk_.OpenTextForReading("sffiles.bbs");
    EXPECT_TRUE(reader.ok());
    DosResult<FileStamp> stamp = reader.value().file().Stamp();
    EXPECT_TRUE(stamp.ok());
    return stamp.value();
  }
  // Writes the new version and places it after change has acted on the
  // listing, as another writer would between the read and the rename.
  DosResult<bool> ReplaceAfter(const std::function<void()>& change) {
    // Must come before change runs; a stamp taken later would already include the other writer's
    // work and the rewrite would go ahead.
    const FileStamp read = StampOfListing();
    ReplacementFile replacement = Begin("sffiles.bbs");
    EXPECT_EQ(replacement.WriteLine("new"), DosError::kOk);
    change();
    // True means placed, false means the listing had changed and was left alone; a failure is
    // reported as an error instead.
    return replacement.PlaceIfUnchanged(read);
  }
};

TEST_F(PlaceIfUnchangedTest, AnUnchangedListingIsReplaced) {
  scratch_.WriteFile("SFFILES.BBS", "old\r\n");
  DosResult<bool> placed = ReplaceAfter([] {});
  ASSERT_TRUE(placed.ok());
  EXPECT_TRUE(placed.value());
  EXPECT_EQ(scratch_.ReadFile("SFFILES.BBS"), "new\r\n");
  EXPECT_EQ(scratch_.Listing(), "SFFILES.BBS");
}

// One way another writer can alter the listing. An empty after means that the file is gone.
struct ChangeCase {
  const char* name;
  std::function<void(const test_support::ScratchTree&)> change;
  std::string after;  // the listing as the other writer left it
};

class ListingChangedUnderTheRewrite
    : public PlaceIfUnchangedTest,
      public testing::WithParamInterface<ChangeCase> {};

TEST_P(ListingChangedUnderTheRewrite, KeepsWhatTheOtherWriterMade) {
  scratch_.WriteFile("SFFILES.BBS", "old\r\n");
  DosResult<bool> placed = ReplaceAfter([&] { GetParam().change(scratch_); });
  ASSERT_TRUE(placed.ok());
  EXPECT_FALSE(placed.value());
  // In both branches the scratch file must be gone too, and a removed listing must not come back.
  EXPECT_EQ(scratch_.Listing(), GetParam().after.empty() ? "" : "SFFILES.BBS");
  if (!GetParam().after.empty()) {
    EXPECT_EQ(scratch_.ReadFile("SFFILES.BBS"), GetParam().after);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ListingChangedUnderTheRewrite,
    testing::Values(
        ChangeCase{"LineAppended",
                   [](const test_support::ScratchTree& tree) {
                     // The size grows from 5 bytes to 9.
                     tree.AppendFile("SFFILES.BBS", "up\r\n");
                   },
                   "old\r\nup\r\n"},
        // Same size: only the times tell.
        ChangeCase{"OverwrittenInPlace",
                   [](const test_support::ScratchTree& tree) {
                     // Opened without truncating, so the file stays the same one and 3 of its 5
                     // bytes are overwritten.
                     const int fd =
                         ::open(tree.Join("SFFILES.BBS").c_str(), O_WRONLY);
                     ASSERT_EQ(::pwrite(fd, "OLD", 3, 0), 3);
                     // A time unlike the stamp's whatever the clock's grain.
                     const timespec times[2] = {{1, 0}, {1, 0}};
                     // Has to follow the write, which would itself set the modification time to
                     // the present.
                     ASSERT_EQ(::futimens(fd, times), 0);
                     ::close(fd);
                   },
                   "OLD\r\n"},
        ChangeCase{"ReplacedByAnotherFile",
                   [](const test_support::ScratchTree& tree) {
                     // Same bytes and same size as before, but a different file now stands under
                     // the name.
                     tree.WriteFile("other", "old\r\n");
                     ASSERT_EQ(::rename(tree.Join("other").c_str(),
                                        tree.Join("SFFILES.BBS").c_str()),
                               0);
                   },
                   "old\r\n"},
        ChangeCase{"Removed",
                   [](const test_support::ScratchTree& tree) {
                     ASSERT_EQ(::unlink(tree.Join("SFFILES.BBS").c_str()), 0);
                   },
                   ""}),
    [](const testing::TestParamInfo<ChangeCase>& case_info) {
      return std::string(case_info.param.name);
    });

TEST_F(ReplacementFileTest, BeginFailsWhereTheDirectoryIsMissing) {
  // The missing directory is reported here already, before anything could be written.
  auto replacement = disk_.BeginReplacement("NODIR\\SFFILES.BBS");
  EXPECT_EQ(replacement.error(), DosError::kPathNotFound);
}

}  // namespace
}  // namespace dos
