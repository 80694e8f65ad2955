/*
 * Checks how DOS paths resolve against a drive table, and how the table finds its current drive
 * and directory. Most tests hand DriveTable a set of roots and a host working directory as plain
 * text, so they need no such directories on the host. The fixture tests go through FromEnvironment
 * instead, which depends on the variables and working directory of the whole process.
 */
#include "dos/dos_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dos/drive_table.h"
#include "tests/support/scratch_tree.h"

namespace dos {
namespace {

using Roots = std::array<std::optional<std::string>, 26>;

// The letter minus 'A' is the slot among the 26, so callers pass capitals: 'D' gives 3. Letters
// that are not listed stay empty, which means unmapped.
Roots MakeRoots(std::initializer_list<std::pair<char, std::string>> mapped) {
  Roots roots;
  for (const auto& [drive, root] : mapped) roots[drive - 'A'] = root;
  return roots;
}

// The answer as one text: the formatted path, or "error N".
std::string Parsed(std::string_view path, const DriveTable& drives) {
  auto parsed = ParseDosPath(path, drives);
  if (!parsed.ok())
    return "error " + std::to_string(DosErrorNumber(parsed.error()));
  return FormatDosPath(parsed.value());
}

TEST(ParseDosPathTest, AppliesTheDosPathRules) {
  // The working directory lies below the root of C:, which makes C: current with \SRV\BBS as its
  // directory. D: has no directory but its root, so D:FOO becomes D:\FOO.
  const DriveTable drives(MakeRoots({{'C', "/srv/c"}, {'D', "/mnt/d"}}),
                          "/srv/c/SRV/BBS");
  // Going up stops at the root: from \SRV\BBS, four steps up and X give C:\X. Blanks at the end of
  // each name are dropped, and a drive letter is made a capital while names keep their case. The
  // entry with an embedded NUL states its length, as the view would otherwise end after "A".
  const struct {
    std::string_view path;
    std::string expected;
  } cases[] = {
      {"", "C:\\SRV\\BBS"},
      {"SFFAREA.DAT", "C:\\SRV\\BBS\\SFFAREA.DAT"},
      {"FILES\\UP.ZIP", "C:\\SRV\\BBS\\FILES\\UP.ZIP"},
      {"\\FILES\\A", "C:\\FILES\\A"},
      {"/FILES/A", "C:\\FILES\\A"},
      {"\\FILES/A\\B", "C:\\FILES\\A\\B"},
      {"C:\\", "C:\\"},
      {"\\", "C:\\"},
      {"C:", "C:\\SRV\\BBS"},
      {"c:\\x", "C:\\x"},
      {"..", "C:\\SRV"},
      {"..\\X", "C:\\SRV\\X"},
      {"..\\..\\..\\..\\X", "C:\\X"},
      {"\\..\\X", "C:\\X"},
      {"C:\\..\\..", "C:\\"},
      {".\\A\\.\\B", "C:\\SRV\\BBS\\A\\B"},
      {"SUB\\FILE.TXT  ", "C:\\SRV\\BBS\\SUB\\FILE.TXT"},
      {"A  \\B \\C", "C:\\SRV\\BBS\\A\\B\\C"},
      {"C:\\SRV\\\\BBS", "C:\\SRV\\BBS"},
      {"D:FOO", "D:\\FOO"},
      {"d:\\a\\b", "D:\\a\\b"},
      {"D:..", "D:\\"},
      {"E:\\X", "error 15"},
      {"e:", "error 15"},
      {"Z:FILE", "error 15"},
      {std::string_view("A\0B", 3), "error 3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parsed(c.path, drives), c.expected)
        << "path \"" << c.path << "\"";
  }
}

TEST(FormatDosPathTest, WritesTheRootWithItsBackslash) {
  EXPECT_EQ(FormatDosPath(DosPath{'C', {}}), "C:\\");
  EXPECT_EQ(FormatDosPath(DosPath{'D', {"SRV", "BBS"}}), "D:\\SRV\\BBS");
}

TEST(DriveTableTest, FindsTheCurrentDriveAndDirectory) {
  // A root holds the directory only on whole names, so /sr does not hold /srv. When no root holds
  // it, the first free letter from C: on stands for the host root: with C: and D: taken, /home
  // becomes E:\home.
  const struct {
    const char* name;
    Roots roots;
    std::string cwd;
    char drive;
    std::string directory;
  } cases[] = {
      {"unmapped C: is the host root", MakeRoots({}), "/srv/bbs", 'C',
       "\\srv\\bbs"},
      {"host root itself", MakeRoots({}), "/", 'C', "\\"},
      {"mapped C: holds cwd", MakeRoots({{'C', "/srv"}}), "/srv/bbs", 'C',
       "\\bbs"},
      {"cwd is the root", MakeRoots({{'C', "/srv"}}), "/srv", 'C', "\\"},
      {"longest root wins", MakeRoots({{'C', "/srv"}, {'F', "/srv/bbs"}}),
       "/srv/bbs/x", 'F', "\\x"},
      {"trailing slash on a root", MakeRoots({{'C', "/srv/"}}), "/srv/bbs", 'C',
       "\\bbs"},
      {"no root holds cwd", MakeRoots({{'C', "/srv"}}), "/home/op", 'D',
       "\\home\\op"},
      {"root is only a name prefix", MakeRoots({{'C', "/sr"}}), "/srv", 'D',
       "\\srv"},
      {"first free letter from C:", MakeRoots({{'C', "/a"}, {'D', "/b"}}),
       "/home", 'E', "\\home"},
  };
  for (const auto& c : cases) {
    const DriveTable drives(c.roots, c.cwd);
    EXPECT_EQ(drives.CurrentDrive(), c.drive) << c.name;
    EXPECT_EQ(drives.CurrentDirectory(c.drive), c.directory) << c.name;
  }
}

TEST(DriveTableTest, OtherDrivesStartAtTheirRoots) {
  const DriveTable drives(MakeRoots({{'C', "/srv"}, {'D', "/mnt"}}),
                          "/srv/bbs");
  EXPECT_EQ(drives.CurrentDirectory('D'), "\\");
  // Root takes small letters too, and a character that is no letter gets an empty answer.
  EXPECT_EQ(drives.Root('d'), std::optional<std::string>("/mnt"));
  EXPECT_FALSE(drives.Root('E').has_value());
  EXPECT_FALSE(drives.Root('1').has_value());
}

TEST(DriveTableTest, EachDriveSaysWhereItsMappingCameFrom) {
  DriveMappings mappings;
  mappings['D' - 'A'] =
      DriveMapping{"/srv/d", DriveOrigin::ConfigLine("/etc/dosbox.conf", 41)};
  mappings['F' - 'A'] = DriveMapping{"/srv/f", DriveOrigin::Environment()};
  const DriveTable defaults(mappings, "/srv/d/BBS");
  const struct {
    char drive;
    std::string described;
  } cases[] = {
      {'C', "default (C: = /)"},
      {'D', "/etc/dosbox.conf line 41"},
      {'F', "DOS_DRIVE_F"},
      {'E', "not mapped (DOS_DRIVE_E is not set)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DescribeDriveOrigin(c.drive, defaults.Origin(c.drive)),
              c.described)
        << c.drive;
  }
  EXPECT_EQ(defaults.Root('D'), std::optional<std::string>("/srv/d"));

  // Mapping C: removes its default of /. As none of C:, D: and F: holds /home/op, the free letter
  // E: is given the host root.
  mappings['C' - 'A'] = DriveMapping{"/srv/c", DriveOrigin::Environment()};
  const DriveTable outside(mappings, "/home/op");
  EXPECT_EQ(outside.CurrentDrive(), 'E');
  EXPECT_EQ(DescribeDriveOrigin('E', outside.Origin('E')),
            "default (E: = /, as no drive holds the current directory)");
  EXPECT_EQ(DescribeDriveOrigin('C', outside.Origin('C')), "DOS_DRIVE_C");
}

// Runs with the environment and directory it is given, and puts both back.
class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override { old_cwd_ = std::filesystem::current_path(); }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the process has left the
    // scratch tree by the time scratch_ goes.
    std::filesystem::current_path(old_cwd_);
    ::unsetenv("DOS_DRIVE_C");
    ::unsetenv("DOS_DRIVE_D");
  }
  std::filesystem::path old_cwd_;
  test_support::ScratchTree scratch_;
};

TEST_F(EnvironmentTest, DriveVariablesNameTheRoots) {
  scratch_.MakeDirectory("bbs/SRV");
  ::setenv("DOS_DRIVE_D", scratch_.Join("bbs").c_str(), 1);
  std::filesystem::current_path(scratch_.Join("bbs/SRV"));
  const DriveTable drives = DriveTable::FromEnvironment();
  EXPECT_EQ(drives.CurrentDrive(), 'D');
  EXPECT_EQ(drives.CurrentDirectory('D'), "\\SRV");
  EXPECT_EQ(drives.Root('C'), std::optional<std::string>("/"));
  EXPECT_EQ(drives.Origin('D').kind, DriveOrigin::Kind::kEnvironment);
  EXPECT_EQ(drives.Origin('C').kind, DriveOrigin::Kind::kDefault);
  EXPECT_EQ(Parsed("E:\\", drives), "error 15");
}

TEST_F(EnvironmentTest, RootBehindASymbolicLinkStillHoldsTheDirectory) {
  scratch_.MakeDirectory("real/BBS");
  // The host reports the working directory with links resolved, as real/BBS, while the variable
  // says link. Comparing the two as plain text would find no root for it, so this passes only if
  // the root is resolved as well.
  std::filesystem::create_directory_symlink(scratch_.Join("real"),
                                            scratch_.Join("link"));
  ::setenv("DOS_DRIVE_C", scratch_.Join("link").c_str(), 1);
  std::filesystem::current_path(scratch_.Join("link/BBS"));
  const DriveTable drives = DriveTable::FromEnvironment();
  EXPECT_EQ(drives.CurrentDrive(), 'C');
  EXPECT_EQ(drives.CurrentDirectory('C'), "\\BBS");
}

}  // namespace
}  // namespace dos
