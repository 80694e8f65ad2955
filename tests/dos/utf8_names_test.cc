// DOS names with code page 437 letters on a host that keeps names in UTF-8:
// the raw bytes first, exactly and then without regard to ASCII case, and
// only then the UTF-8 form by the same two rules.
#include <gtest/gtest.h>

#include <string>

#include "dos/cp437.h"
#include "dos/dos_disk.h"
#include "tests/support/scratch_tree.h"

namespace dos {
namespace {

TEST(Cp437NameToUtf8Test, ConvertsOnlyTheBytesAboveAscii) {
  EXPECT_EQ(Cp437NameToUtf8("SFFILES.BBS"), "SFFILES.BBS");
  EXPECT_EQ(Cp437NameToUtf8("M\x9ASIK"), "M\u00DCSIK");
  EXPECT_EQ(Cp437NameToUtf8("caf\x82.zip"), "caf\u00E9.zip");
  EXPECT_EQ(Cp437NameToUtf8("\xE1\xFF"), "\u00DF\u00A0");
}

class Utf8NamesTest : public ::testing::Test {
 protected:
  // The host name below the scratch root that a DOS path finds, or "-".
  std::string Found(std::string_view path) {
    dos::DosDisk disk = scratch_.Disk();
    auto host = disk.HostPathOf(path);
    if (!host.ok()) return "-";
    return host.value().substr(scratch_.path().size() + 1);
  }
  test_support::ScratchTree scratch_;
};

TEST_F(Utf8NamesTest, FindsTheUtf8FormAfterTheRawBytes) {
  scratch_.WriteFile("M\u00DCSIK/CAF\u00C9.ZIP", "utf-8");
  scratch_.WriteFile("M\u00DCSIK/Caf\u00E9.mod", "utf-8, mixed case");
  scratch_.WriteFile("M\u00DCSIK/TR\x84UME.ZIP", "raw");
  scratch_.WriteFile("M\u00DCSIK/TR\u00C4UME.ZIP", "utf-8 beside raw");
  const struct {
    std::string_view path;
    std::string found;
  } cases[] = {
      {"C:\\M\x9ASIK\\CAF\x90.ZIP", "M\u00DCSIK/CAF\u00C9.ZIP"},
      {"C:\\m\x9Asik\\caf\x90.zip", "M\u00DCSIK/CAF\u00C9.ZIP"},
      {"C:\\M\x9ASIK\\CAF\x82.MOD", "M\u00DCSIK/Caf\u00E9.mod"},
      // Only ASCII letters fold: a lower-case \x81 is not \x9A.
      {"C:\\M\x81SIK\\CAF\x90.ZIP", "-"},
      {"C:\\M\x9ASIK\\CAF\x82.ZIP", "-"},
      // The raw bytes come first.
      {"C:\\M\x9ASIK\\TR\x84UME.ZIP", "M\u00DCSIK/TR\x84UME.ZIP"},
      {"C:\\M\x9ASIK\\TR\x8EUME.ZIP", "M\u00DCSIK/TR\u00C4UME.ZIP"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Found(c.path), c.found) << c.path;
  }
}

TEST_F(Utf8NamesTest, AReplacedFileKeepsItsUtf8Name) {
  scratch_.WriteFile("M\u00DCSIK/SFFILES.BBS", "old");
  dos::DosDisk disk = scratch_.Disk();
  auto replacement = disk.BeginReplacement("C:\\M\x9ASIK\\SFFILES.BBS");
  ASSERT_TRUE(replacement.ok());
  ASSERT_EQ(replacement.value().WriteLine("new"), DosError::kOk);
  ASSERT_EQ(replacement.value().Place(PlaceMode::kReplace), DosError::kOk);
  EXPECT_EQ(scratch_.Listing("M\u00DCSIK"), "SFFILES.BBS");
  EXPECT_EQ(scratch_.ReadFile("M\u00DCSIK/SFFILES.BBS"), "new\r\n");
}

TEST_F(Utf8NamesTest, ARenamedFileKeepsItsHostNameExactly) {
  scratch_.WriteFile("M\u00DCSIK/CAF\u00C9.ZIP", "cafe");
  scratch_.WriteFile("M\u00DCSIK/modem14.txt", "modem");
  scratch_.MakeDirectory("UTILS");
  dos::DosDisk disk = scratch_.Disk();
  EXPECT_EQ(disk.Rename("C:\\M\x9ASIK\\CAF\x90.ZIP", "C:\\UTILS\\CAF\x90.ZIP"),
            DosError::kOk);
  EXPECT_EQ(disk.Rename("C:\\M\x9ASIK\\MODEM14.TXT", "C:\\UTILS\\MODEM14.TXT"),
            DosError::kOk);
  EXPECT_EQ(scratch_.Listing("UTILS"), "CAF\u00C9.ZIP modem14.txt");
  // A rename to another name takes the name the program gives.
  EXPECT_EQ(disk.Rename("C:\\UTILS\\MODEM14.TXT", "C:\\UTILS\\MODEM.TXT"),
            DosError::kOk);
  EXPECT_EQ(scratch_.Listing("UTILS"), "CAF\u00C9.ZIP MODEM.TXT");
}

}  // namespace
}  // namespace dos
