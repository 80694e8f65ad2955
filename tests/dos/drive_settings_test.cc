/*
 * Checks the steps that turn settings into drive mappings: a single mount line, a whole emulator
 * config, and the environment that can name both a config and single drives. ParseMountLine sorts
 * a line into a kind, EmulatorDrivesOf applies the autoexec lines in order, and ReadDriveSettings
 * lets drive variables win over the config. Trouble is reported by its weight: notes for config
 * lines that map nothing, warnings for misspelt variables, and an error for a config that cannot
 * be read.
 */
#include "dos/drive_settings.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos/emulator_config.h"
#include "dos/mount_line.h"
#include "tests/support/scratch_tree.h"

namespace dos {
namespace {

// The parse as one text: "mount C /srv/dos", "image D", "bad: why" ...
std::string Parsed(std::string_view line) {
  // The fixed directories show in the results: relative paths are joined to /etc/dosbox, and a
  // plain ~ becomes /home/op.
  const MountLine mount = ParseMountLine(line, "/etc/dosbox", "/home/op");
  switch (mount.kind) {
    case MountLine::Kind::kOther:
      return "other";
    case MountLine::Kind::kMount:
      return std::string("mount ") + mount.drive + " " + mount.path;
    case MountLine::Kind::kUnmount:
      return std::string("unmount ") + mount.drive;
    case MountLine::Kind::kImage:
      return std::string("image ") + mount.drive;
    case MountLine::Kind::kBad:
      return "bad: " + mount.complaint;
  }
  return "?";
}

TEST(MountLineTest, ReadsTheEmulatorsMountCommands) {
  // The home of root differs between hosts, so the expected path is taken from the user database.
  // It is copied into the table before the loop starts, as a later lookup may overwrite the
  // storage that getpwnam returns.
  const passwd* root = ::getpwnam("root");
  ASSERT_NE(root, nullptr);
  // Options may stand before or after the drive. Some take the next word as their value: in "mount
  // -t cdrom -label CD d /srv/cd" the words cdrom and CD are used up, which leaves d as the drive.
  // Quotes may open in the middle of a word, and ".." is kept in the path as written.
  const struct {
    std::string_view line;
    std::string expected;
  } cases[] = {
      {"mount c /srv/dos", "mount C /srv/dos"},
      {"MOUNT C: /srv/dos", "mount C /srv/dos"},
      {"  Mount d /srv/d\r", "mount D /srv/d"},
      {"@mount e /srv/e", "mount E /srv/e"},
      {"mount c \"/srv/my dos\"", "mount C /srv/my dos"},
      {"mount c /srv/\"my dos\"/bbs", "mount C /srv/my dos/bbs"},
      {"mount c ~", "mount C /home/op"},
      {"mount c ~/dos", "mount C /home/op/dos"},
      {"mount c \"~/my dos\"", "mount C /home/op/my dos"},
      {"mount c ~root/dos", "mount C " + std::string(root->pw_dir) + "/dos"},
      {"mount c drive_c", "mount C /etc/dosbox/drive_c"},
      {"mount c ../dos", "mount C /etc/dosbox/../dos"},
      {"mount c /srv/dos -t dir -label BBS", "mount C /srv/dos"},
      {"mount -t cdrom -label CD d /srv/cd", "mount D /srv/cd"},
      {"mount c /srv/dos -freesize 1024 -nocachedir", "mount C /srv/dos"},
      {"mount c /srv/dos -ioctl -ro", "mount C /srv/dos"},
      {"mount -u c", "unmount C"},
      {"MOUNT -U D:", "unmount D"},
      {"imgmount d /srv/cd.iso -t iso", "image D"},
      {"imgmount c hdd.img -size 512,63,16,142", "image C"},
      {"mount", "bad: no drive letter"},
      {"mount c", "bad: no host directory"},
      {"mount 1 /srv", "bad: \"1\" is not a drive letter"},
      {"mount cd /srv", "bad: \"cd\" is not a drive letter"},
      {"mount c \"/srv/dos", "bad: a quote is not closed"},
      {"mount c /srv/my dos", "bad: a path with blanks needs quotes"},
      {"mount c /srv -t", "bad: -t without its value"},
      {"mount c ~nosuchuser_x9/dos",
       "bad: no such user in \"~nosuchuser_x9/dos\""},
      {"mountain c /srv", "other"},
      {"echo \"mount c /srv", "other"},
      {"c:", "other"},
      {"", "other"},
      {"rem mount c /srv", "other"},
  };
  // An open quote is a complaint only on a mount line; the echo line with the same flaw is simply
  // "other".
  for (const auto& c : cases) {
    EXPECT_EQ(Parsed(c.line), c.expected) << "line \"" << c.line << "\"";
  }
}

// A drive's mapping as one text: "root (where it came from)", or "-".
std::string Root(const DriveMappings& mappings, char drive) {
  // The drive has to be a capital letter, as it is turned straight into an index.
  const auto& mapping = mappings[drive - 'A'];
  if (!mapping) return "-";
  return mapping->root + " (" + DescribeDriveOrigin(drive, mapping->origin) +
         ")";
}

TEST(EmulatorDrivesTest, OnlyTheAutoexecSectionMapsDrives) {
  const EmulatorDrives drives = EmulatorDrivesOf(
      "[sdl]\n"
      "mount e /not/autoexec\n"
      "[AutoExec]\r\n"
      "# the BBS drives\n"
      "mount c /srv/dos\r\n"
      "mount d bbs\n"
      "imgmount f /srv/cd.iso -t iso\n"
      "mount g /srv/g\n"
      "mount -u g\n"
      "mount c /srv/other\n"
      "mount h \"/srv\n"
      "c:\n"
      "[serial]\n"
      "mount i /srv/i\n",
      "/home/op/.dosbox/dosbox.conf", "/home/op");
  EXPECT_EQ(Root(drives.mappings, 'C'),
            "/srv/dos (/home/op/.dosbox/dosbox.conf line 5)");
  EXPECT_EQ(Root(drives.mappings, 'D'),
            "/home/op/.dosbox/bbs (/home/op/.dosbox/dosbox.conf line 6)");
  for (const char unmapped : {'E', 'F', 'G', 'H', 'I'}) {
    EXPECT_EQ(Root(drives.mappings, unmapped), "-") << unmapped;
  }
  const std::string where = "/home/op/.dosbox/dosbox.conf line ";
  EXPECT_EQ(drives.notes,
            (std::vector<std::string>{
                where + "7: imgmount F mounts a disk image, not a host "
                        "directory; it maps no drive",
                where + "9: mount -u G unmounts the drive; G: is mapped no "
                        "more",
                where + "10: drive C: is mounted already by line 5; the "
                        "first mount holds",
                where + "11: a mount line that cannot be read (a quote is "
                        "not closed); it maps no drive",
            }));
  // Lines that map nothing leave notes but do not make the whole config fail.
  EXPECT_TRUE(drives.error.empty());
}

// The environment as environ gives it.
class Environment {
 public:
  Environment(std::initializer_list<std::string> entries) : entries_(entries) {
    // The pointers are taken only once entries_ is complete. Adding a string later could move the
    // others and leave these pointers dangling.
    for (const std::string& entry : entries_)
      pointers_.push_back(entry.c_str());
    // A null pointer ends the list, as in environ; the reader is given no count.
    pointers_.push_back(nullptr);
  }
  const char* const* get() const { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<const char*> pointers_;
};

class DriveSettingsTest : public ::testing::Test {
 protected:
  test_support::ScratchTree scratch_;
};

TEST_F(DriveSettingsTest, ADriveVariableWinsOverTheConfigForItsLetter) {
  scratch_.MakeDirectory("conf/c");
  scratch_.MakeDirectory("conf/d");
  scratch_.MakeDirectory("override");
  scratch_.WriteFile("conf/dosbox-x.conf",
                     "[autoexec]\nmount c c\nmount d \"d\" -nocachedir\n");
  // The relative config path is resolved against the directory passed to ReadDriveSettings, and
  // the paths inside the config against the config's own directory, which gives conf/c for "mount
  // c c".
  const Environment environment{"HOME=/home/op",
                                "DOS_DRIVES_FROM=conf/dosbox-x.conf",
                                "DOS_DRIVE_D=" + scratch_.Join("override")};
  const DriveSettings settings =
      ReadDriveSettings(environment.get(), scratch_.path());
  EXPECT_EQ(Root(settings.mappings, 'C'),
            scratch_.Join("conf/c") + " (" +
                scratch_.Join("conf/dosbox-x.conf") + " line 2)");
  EXPECT_EQ(Root(settings.mappings, 'D'),
            scratch_.Join("override") + " (DOS_DRIVE_D)");
  // Replacing the config's mapping of D: is normal use and brings no warning.
  EXPECT_TRUE(settings.warnings.empty());
  EXPECT_TRUE(settings.error.empty());
}

TEST_F(DriveSettingsTest, AConfigThatCannotBeReadIsAnError) {
  // A directory can be opened for reading on Linux but then fails to read, so it tests a different
  // failure from the missing file.
  scratch_.MakeDirectory("a directory");
  for (const std::string& config :
       {scratch_.Join("missing.conf"), scratch_.Join("a directory")}) {
    const Environment environment{"DOS_DRIVES_FROM=" + config};
    const DriveSettings settings =
        ReadDriveSettings(environment.get(), scratch_.path());
    EXPECT_TRUE(settings.error.starts_with("DOS_DRIVES_FROM: cannot read " +
                                           config + ": "))
        << settings.error;
  }
}

TEST_F(DriveSettingsTest, NearMissesAreWarnedOfAndIgnored) {
  const Environment environment{
      "DOS_DRIVE_c=/srv/c", "dos_drive_d=/srv/d", "DOSDRIVE_E=/srv/e",
      "DOS_DRIVE_FROM=x",   "DOS_DRIVE_CC=/srv",  "DOS_DRIVE_C=",
      "DOS_DRIVES_FROM=",   "DOS_DRIVE_Z=/srv/z", "PATH=/bin",
  };
  const DriveSettings settings =
      ReadDriveSettings(environment.get(), scratch_.path());
  const std::string ignored = " is not a drive setting and is ignored";
  // Warnings follow the order of the entries. A near miss with one likely meaning gets a
  // suggestion, while DOS_DRIVE_CC names two letters and gets the list of settings instead.
  EXPECT_EQ(settings.warnings,
            (std::vector<std::string>{
                "DOS_DRIVE_c" + ignored + ": did you mean DOS_DRIVE_C?",
                "dos_drive_d" + ignored + ": did you mean DOS_DRIVE_D?",
                "DOSDRIVE_E" + ignored + ": did you mean DOS_DRIVE_E?",
                "DOS_DRIVE_FROM" + ignored + ": did you mean DOS_DRIVES_FROM?",
                "DOS_DRIVE_CC" + ignored +
                    ": the settings are DOS_DRIVE_A .. DOS_DRIVE_Z (a capital "
                    "letter) and DOS_DRIVES_FROM",
            }));
  // The loop stops before Z, the one letter that is mapped. It also shows that a suggested name is
  // never applied.
  for (char drive = 'A'; drive < 'Z'; ++drive) {
    EXPECT_EQ(Root(settings.mappings, drive), "-") << drive;
  }
  EXPECT_EQ(Root(settings.mappings, 'Z'), "/srv/z (DOS_DRIVE_Z)");
}

}  // namespace
}  // namespace dos
