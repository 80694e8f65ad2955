/*
 * Exercises DosDisk against real scratch directories mapped to drive letters, comparing its
 * answers with what the host file system then holds. The fixture maps C: to a fresh directory, and
 * the tests that need a second drive build their own disk from a larger root table. Files are set
 * up and inspected through the scratch tree, so the disk's own lookup is not what confirms its
 * results. Failures are compared as DosError values, or as the text "error N" where a table mixes
 * them with paths.
 */
#include "dos/dos_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/scratch_tree.h"

namespace dos {
namespace {

std::string ErrorText(DosError error) {
  return "error " + std::to_string(DosErrorNumber(error));
}

// A disk whose drive C: is a scratch directory, current directory its root.
class DosDiskTest : public ::testing::Test {
 protected:
  DosDiskTest()
      : disk_(DriveTable(RootsWithC(scratch_.path()), scratch_.path())) {}

  static std::array<std::optional<std::string>, 26> RootsWithC(
      const std::string& root) {
    std::array<std::optional<std::string>, 26> roots;
    // Index 2 is drive C:. The other entries stay empty, so a path on Q: answers error 15.
    roots['C' - 'A'] = root;
    return roots;
  }

  // The host path below the scratch root, or "error N".
  std::string Located(std::string_view path) {
    auto host = disk_.HostPathOf(path);
    if (!host.ok()) return ErrorText(host.error());
    // The extra 1 drops the slash after the root. The path must lie below the root: substr throws
    // for a host path equal to the root itself.
    return host.value().substr(scratch_.path().size() + 1);
  }

  std::string ReadAll(std::string_view path) {
    auto reader = disk_.OpenTextForReading(path);
    if (!reader.ok()) return ErrorText(reader.error());
    std::string text;
    // Buffered shows the next bytes without moving on, and an empty result means the end of the
    // file. Consume must be told the full size just copied, or the next round would meet the same
    // bytes again.
    for (;;) {
      auto bytes = reader.value().Buffered();
      if (!bytes.ok()) return ErrorText(bytes.error());
      if (bytes.value().empty()) break;
      text += bytes.value();
      reader.value().Consume(bytes.value().size());
    }
    EXPECT_EQ(reader.value().Close(), DosError::kOk);
    return text;
  }

  // Members are built in declaration order, and the constructor passes scratch_.path() to disk_,
  // so scratch_ must stay first.
  test_support::ScratchTree scratch_;
  DosDisk disk_;
};

TEST_F(DosDiskTest, LooksUpExactNamesFirstThenWithoutCase) {
  scratch_.WriteFile("SFFILES.BBS", "");
  // Three names that differ only in case need a host file system that tells case apart.
  for (const char* name : {"abc", "Abc", "ABC"}) scratch_.WriteFile(name, "");
  scratch_.MakeDirectory("FILES/Sub");
  scratch_.WriteFile("FILES/Sub/x.zip", "");
  // For "aBC" no exact name exists, and "ABC" comes first because capitals sort before small
  // letters. A missing last name answers 2, while a missing directory, or a file used as one,
  // answers 3.
  const struct {
    std::string_view path;
    std::string expected;
  } cases[] = {
      {"SFFILES.BBS", "SFFILES.BBS"},
      {"sffiles.bbs", "SFFILES.BBS"},
      {"SFFILES.BBS   ", "SFFILES.BBS"},
      {"abc", "abc"},
      {"Abc", "Abc"},
      {"aBC", "ABC"},  // the first match in byte order
      {"files\\SUB\\X.ZIP", "FILES/Sub/x.zip"},
      {"\\Files/sub\\..\\SUB\\x.zip", "FILES/Sub/x.zip"},
      {"nothere.txt", "error 2"},
      {"nodir\\x.zip", "error 3"},
      {"files\\nodir\\x.zip", "error 3"},
      {"sffiles.bbs\\x", "error 3"},
      {"Q:\\x", "error 15"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Located(c.path), c.expected) << "path \"" << c.path << "\"";
  }
}

// A directory of many entries is looked through another way than a small
// one; the answers must not differ.
TEST_F(DosDiskTest, LooksUpWithoutCaseInALargeDirectory) {
  scratch_.MakeDirectory("BIG");
  // The names run from 100000.Z to 101999.Z, so "100007.z" below has exactly one match, the entry
  // made when i is 7.
  for (int i = 0; i < 2000; ++i) {
    scratch_.WriteFile("BIG/" + std::to_string(100000 + i) + ".Z", "");
  }
  for (const char* name : {"abc", "Abc", "aBc", "ABc", "AbC"}) {
    scratch_.WriteFile(std::string("BIG/") + name, "");
  }
  for (const char* name : {"b1", "x2.zip", "F0000001.zip", "Sub"}) {
    scratch_.WriteFile(std::string("BIG/") + name, "");
  }
  // No entry is spelled "ABC", so the five spellings compete and "ABc" wins, its capital B sorting
  // before the small b of "AbC". The names "ab", "abcd" and "x2.zi" check that a shared beginning
  // is not taken for a match.
  const struct {
    std::string_view path;
    std::string expected;
  } cases[] = {
      {"big\\ABC", "BIG/ABc"},  // the first match in byte order
      {"big\\abC", "BIG/ABc"},
      {"big\\aBc", "BIG/aBc"},  // the exact name first
      {"big\\B1", "BIG/b1"},
      {"big\\X2.ZIP", "BIG/x2.zip"},
      {"big\\f0000001.ZIP", "BIG/F0000001.zip"},
      {"big\\100007.z", "BIG/100007.Z"},
      {"big\\100007.z\\x", "error 3"},
      {"big\\sub", "BIG/Sub"},
      {"big\\abcd", "error 2"},
      {"big\\x2.zi", "error 2"},
      {"big\\123", "error 2"},
      {"big\\ab", "error 2"},
      {"big\\averylongnamewithmanyletters", "error 2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Located(c.path), c.expected) << "path \"" << c.path << "\"";
  }
}

TEST_F(DosDiskTest, SeesEntriesAddedSinceTheLastLookup) {
  // This failed lookup comes first on purpose: an answer remembered from it would hide the file
  // written next.
  EXPECT_EQ(Located("up.zip"), "error 2");
  scratch_.WriteFile("UP.ZIP", "");
  EXPECT_EQ(Located("up.zip"), "UP.ZIP");
}

TEST_F(DosDiskTest, CreateReusesTheNameOfAnExistingEntry) {
  scratch_.WriteFile("SFFILES.BBS", "old listing");
  // The small letters and the trailing space must still lead to SFFILES.BBS. A second entry would
  // show in the listing, and leftover old text in the content.
  auto writer = disk_.CreateText("sffiles.bbs ");
  ASSERT_TRUE(writer.ok());
  EXPECT_EQ(writer.value().WriteLine("new"), DosError::kOk);
  // The file is closed before its content is checked, so that text still held by the writer has
  // reached the disk.
  EXPECT_EQ(writer.value().Close(), DosError::kOk);
  EXPECT_EQ(scratch_.Listing(), "SFFILES.BBS");
  EXPECT_EQ(scratch_.ReadFile("SFFILES.BBS"), "new\r\n");

  // With no entry to reuse, the new file keeps the case it was asked for.
  auto file = disk_.Create("New.Txt");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.value().Close(), DosError::kOk);
  EXPECT_EQ(scratch_.Listing(), "New.Txt SFFILES.BBS");
}

TEST_F(DosDiskTest, ReadsATextFileLongerThanItsBuffer) {
  std::string content;
  // Each line carries its own number, so a block lost, repeated or swapped where the buffer is
  // refilled changes the text.
  for (int i = 0; content.size() < 200000; ++i) {
    content += "line " + std::to_string(i) + "\r\n";
  }
  scratch_.WriteFile("BIG.TXT", content);
  EXPECT_EQ(ReadAll("big.txt"), content);
  EXPECT_EQ(ReadAll("missing.txt"), "error 2");
}

TEST_F(DosDiskTest, OpensOnlyRegularFiles) {
  scratch_.MakeDirectory("DIR");
  // An ordinary open of a FIFO for reading waits for a writer, and none comes here, so an
  // implementation that opened it that way would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(scratch_.Join("PIPE").c_str(), 0644), 0);
  for (const char* path : {"DIR", "pipe"}) {
    auto reader = disk_.OpenTextForReading(path);
    EXPECT_EQ(reader.error(), DosError::kAccessDenied) << path;
    auto file = disk_.OpenReadWrite(path);
    EXPECT_EQ(file.error(), DosError::kAccessDenied) << path;
    auto created = disk_.Create(path);
    EXPECT_EQ(created.error(), DosError::kAccessDenied) << path;
  }
  EXPECT_EQ(disk_.Erase("DIR"), DosError::kAccessDenied);
}

TEST_F(DosDiskTest, OpensEachKindOfFileWithItsOwnAccess) {
  scratch_.WriteFile("DATA.DAT", "x");
  auto text = disk_.OpenTextForReading("data.dat");
  auto bytes = disk_.OpenReadWrite("data.dat");
  auto created = disk_.Create("new.dat");
  // The descriptors below may be taken only from successful results.
  ASSERT_TRUE(text.ok() && bytes.ok() && created.ok());
  const struct {
    const char* kind;
    int fd;
    int access;
  } opened[] = {
      {"text for reading", text.value().file().fd(), O_RDONLY},
      {"file of bytes", bytes.value().fd(), O_RDWR},
      {"created file", created.value().fd(), O_RDWR},
  };
  for (const auto& file : opened) {
    const int flags = ::fcntl(file.fd, F_GETFL);
    // O_RDONLY is zero on Linux, so the access mode has to be masked out and compared as a whole;
    // testing for its bit would prove nothing.
    EXPECT_EQ(flags & O_ACCMODE, file.access) << file.kind;
    // Later reads and writes must block normally, and the close-on-exec flag keeps the descriptor
    // from being inherited by a program the process starts.
    EXPECT_EQ(flags & O_NONBLOCK, 0) << file.kind;
    EXPECT_NE(::fcntl(file.fd, F_GETFD) & FD_CLOEXEC, 0) << file.kind;
  }
}

TEST_F(DosDiskTest, RenameNeverReplaces) {
  scratch_.MakeDirectory("A");
  scratch_.MakeDirectory("B");
  scratch_.WriteFile("A/ONE.ZIP", "one");
  scratch_.WriteFile("A/TWO.ZIP", "two");
  scratch_.WriteFile("B/two.zip", "other two");

  EXPECT_EQ(disk_.Rename("a\\one.zip", "b\\ONE.ZIP"), DosError::kOk);
  EXPECT_EQ(scratch_.ReadFile("B/ONE.ZIP"), "one");
  EXPECT_FALSE(scratch_.Exists("A/ONE.ZIP"));

  // The host sees TWO.ZIP and two.zip as different names, so a plain rename would succeed and
  // leave both in B. The refusal depends on finding the target without regard to case, and both
  // files must keep their content.
  EXPECT_EQ(disk_.Rename("a\\two.zip", "b\\TWO.ZIP"), DosError::kAccessDenied);
  EXPECT_EQ(scratch_.ReadFile("A/TWO.ZIP"), "two");
  EXPECT_EQ(scratch_.ReadFile("B/two.zip"), "other two");
  EXPECT_EQ(scratch_.Listing("B"), "ONE.ZIP two.zip");

  // A missing source and a missing target directory give different errors, 2 and 3.
  EXPECT_EQ(disk_.Rename("a\\gone.zip", "b\\gone.zip"),
            DosError::kFileNotFound);
  EXPECT_EQ(disk_.Rename("a\\two.zip", "nodir\\two.zip"),
            DosError::kPathNotFound);
}

TEST_F(DosDiskTest, RenameAcrossFileSystemsAnswers17) {
  // The test needs /dev/shm to be a different file system from the one holding scratch_. On a
  // shared one the rename would succeed and the expectation fail.
  test_support::ScratchTree other_file_system("/dev/shm");
  std::array<std::optional<std::string>, 26> roots;
  roots['C' - 'A'] = scratch_.path();
  roots['D' - 'A'] = other_file_system.path();
  DosDisk disk(DriveTable(roots, scratch_.path()));
  scratch_.WriteFile("FILE.ZIP", "data");
  EXPECT_EQ(disk.Rename("FILE.ZIP", "D:\\FILE.ZIP"), DosError::kNotSameDevice);
  // The data stays at the source and nothing appears on D:, so the refused rename has not turned
  // into a copy.
  EXPECT_EQ(scratch_.ReadFile("FILE.ZIP"), "data");
  EXPECT_EQ(other_file_system.Listing(), "");
}

TEST_F(DosDiskTest, EraseRemovesTheFileWhateverItsCase) {
  scratch_.WriteFile("OLD.ZIP", "");
  EXPECT_EQ(disk_.Erase("old.zip"), DosError::kOk);
  EXPECT_FALSE(scratch_.Exists("OLD.ZIP"));
  EXPECT_EQ(disk_.Erase("old.zip"), DosError::kFileNotFound);
}

TEST_F(DosDiskTest, ChangesDirectoryPerDrive) {
  scratch_.MakeDirectory("FILES/Sub");
  test_support::ScratchTree d_root;
  std::array<std::optional<std::string>, 26> roots;
  roots['C' - 'A'] = scratch_.path();
  roots['D' - 'A'] = d_root.path();
  DosDisk disk(DriveTable(roots, scratch_.path()));
  // The steps build on each other, so their order matters. After "D:", a bare "C:" returns to
  // C:\FILES because each drive keeps its own directory. A failed step leaves the current
  // directory alone, ".." at a root stays there, and SUB is reported in its host spelling, Sub.
  const struct {
    std::string_view path;
    DosError error;
    std::string current;
  } steps[] = {
      {"", DosError::kOk, "C:\\"},
      {"\\files", DosError::kOk, "C:\\FILES"},
      {"sub", DosError::kOk, "C:\\FILES\\Sub"},
      {"..", DosError::kOk, "C:\\FILES"},
      {"nothere", DosError::kPathNotFound, "C:\\FILES"},
      {"D:", DosError::kOk, "D:\\"},
      {"C:", DosError::kOk, "C:\\FILES"},
      {"E:", DosError::kInvalidDrive, "C:\\FILES"},
      {"D:\\..", DosError::kOk, "D:\\"},
      {"C:\\FILES\\SUB", DosError::kOk, "C:\\FILES\\Sub"},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(disk.ChangeDirectory(step.path), step.error) << step.path;
    EXPECT_EQ(disk.CurrentDirectory(), step.current) << step.path;
  }
  scratch_.WriteFile("FILES/Sub/NOTE.TXT", "");
  // An existing file is no directory to change to. The relative name created next lands in
  // FILES/Sub, which shows that the failure left the current directory in place.
  EXPECT_EQ(disk.ChangeDirectory("note.txt"), DosError::kPathNotFound);
  auto file = disk.Create("here.txt");
  ASSERT_TRUE(file.ok());
  EXPECT_TRUE(scratch_.Exists("FILES/Sub/here.txt"));
}

TEST_F(DosDiskTest, IdentifiesTheSameDirectoryByAnyPath) {
  scratch_.MakeDirectory("FILES/Sub");
  auto direct = disk_.Identify("\\FILES");
  // This path goes down into Sub and back up, so equal identities cannot come from comparing the
  // path texts.
  auto roundabout = disk_.Identify("files\\sub\\..");
  auto other = disk_.Identify("files\\sub");
  ASSERT_TRUE(direct.ok() && roundabout.ok() && other.ok());
  EXPECT_EQ(direct.value(), roundabout.value());
  EXPECT_FALSE(direct.value() == other.value());
  EXPECT_EQ(disk_.Identify("nothere").error(), DosError::kFileNotFound);
}

}  // namespace
}  // namespace dos
