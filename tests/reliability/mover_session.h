// A mover session for the reliability runs: a BBS whose areas lie on two
// file systems (/tmp and /dev/shm), a key script that moves files within one
// file system and across them, and what must hold after any run of it.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/reliability/bbs_tree.h"
#include "tests/reliability/fault_run.h"
#include "tests/reliability/program_run.h"
#include "tests/reliability/tree_snapshot.h"

namespace reliability {

struct MoverArea {
  std::string
      directory;  // its key in the session's snapshot: "disk/c/FILES/GAMES"
  std::string listing;  // its listing's key
  std::string old_bytes;
  std::vector<std::string> headers;  // as a rewrite writes them
  std::vector<std::string> entries;
};

// How a run of the scripted mover ended, read from its exit code and the
// last screen of its transcript.
struct MoverEnd {
  ProgramResult result;
  bool transcript_read = false;
  std::vector<std::string> screen_rows;  // the last screen, trailing blanks cut
  std::size_t keys_left = 0;
};

// The trees and sessions the runs use.
enum class MoverLayout {
  // Three areas; two files renamed within /tmp, then three (empty, one
  // block, three blocks and a bit) copied to /dev/shm.
  kSample,
  // Fifty files of a quarter megabyte copied to /dev/shm in one batch.
  kManyLargeFiles,
  // Three files to /dev/shm, two of which are there already: one replaced
  // (Y), one declined (N) and put back in the source listing.
  kOverwrite,
};

class MoverSession {
 public:
  // disk_parent and shm_parent: where the two roots are made, on two file
  // systems.
  MoverSession(const std::string& disk_parent, const std::string& shm_parent,
               MoverLayout layout = MoverLayout::kSample);

  // Writes the pristine tree again (the roots are emptied first).
  void Reset();
  // Both roots, for the fault shim's scope.
  std::vector<std::string> Roots() const;
  // One snapshot of both roots, keys prefixed "disk/" and "shm/".
  TreeSnapshot Snapshot() const;

  // Runs travik_scripted with the session's keys and extra environment.
  // leading: arguments before the key and transcript files (for a program
  // that starts the mover, as fiu-run does).
  MoverEnd Run(const std::string& binary,
               const std::vector<std::pair<std::string, std::string>>& extra,
               const std::vector<std::string>& leading = {}) const;
  // The same in two steps, to act on the program while it runs.
  std::unique_ptr<RunningProgram> Start(const std::string& binary) const;
  MoverEnd Finish(RunningProgram& program) const;

  // The session's keys: "Enter", "Down", "Space" or a letter each, as tmux
  // names them.
  const std::vector<std::string>& keys() const { return keys_; }
  // Where the program starts, and the drives it needs.
  std::string MainDirectory() const;
  std::vector<std::pair<std::string, std::string>> Drives() const;

  // Every broken invariant after a run, in words.
  std::vector<std::string> Check(const TreeSnapshot& after, const MoverEnd& end,
                                 const std::optional<InjectedFault>& fault,
                                 int error_number, bool interrupted) const;

  // Whether the tree is still as Reset left it.
  bool Untouched() const { return Differences(pristine_, Snapshot()).empty(); }

  // The tree after the whole script ran without a fault.
  std::vector<std::string> CheckComplete(const TreeSnapshot& after) const;

  const std::vector<MoverArea>& areas() const { return areas_; }
  // The host path of a snapshot key ("disk/c/FILES/GAMES/SFFILES.BBS").
  std::string HostPath(const std::string& key) const {
    return HostPathOfKey(key);
  }

 private:
  void WriteArea(const std::string& key, const std::string& listing_name,
                 const std::string& listing_bytes,
                 const std::map<std::string, std::size_t>& file_sizes);
  std::string HostPathOfKey(const std::string& key) const;
  std::vector<std::string> CheckEnd(const TreeSnapshot& after,
                                    const MoverEnd& end,
                                    const std::optional<InjectedFault>& fault,
                                    int error_number, bool interrupted) const;
  // Each name's files at the start: the area and the content of each.
  using FileOriginals = std::vector<std::pair<std::size_t, std::string>>;
  // What the end of a run allows of the files it leaves.
  struct FileCheckEnd {
    const std::optional<InjectedFault>& fault;
    bool stopped;  // a fatal stop, its runtime error on the screen
    bool several_faults;
    std::string screen;  // ScreenLines of the last screen
  };
  std::vector<std::string> CheckFiles(
      const TreeSnapshot& after, const MoverEnd& end,
      const std::optional<InjectedFault>& fault) const;
  std::vector<std::string> CheckFileCopies(
      const TreeSnapshot& after, const FileCheckEnd& run,
      const std::string& name, const FileOriginals& originals) const;
  std::vector<std::string> CheckLeftBehind(const TreeSnapshot& after,
                                           const FileCheckEnd& run) const;
  std::vector<std::string> CheckOutsideAreas(const TreeSnapshot& after) const;
  std::vector<std::string> CheckListings(const TreeSnapshot& after) const;
  std::vector<std::string> CheckFilesListed(const TreeSnapshot& after) const;
  void WriteConfiguration();
  void WriteSampleLayout();
  void WriteLargeLayout();
  void WriteOverwriteLayout();
  // Expects each named file of the first area in the given area, and every
  // other file where it was.
  void ExpectMoved(const std::map<std::string, std::size_t>& moves);

  ScratchDir disk_;
  ScratchDir shm_;
  ScratchDir work_;  // keys and transcript, outside the fault scope
  MoverLayout layout_;
  std::vector<std::string> keys_;
  std::vector<MoverArea> areas_;
  // What the whole session leaves: the files' contents by key, each area's
  // listing.
  std::map<std::string, std::string> expected_files_;
  std::vector<std::string> expected_listings_;
  std::map<std::string, FileOriginals> original_files_;
  std::vector<std::string> original_entries_;
  TreeSnapshot pristine_;
};

// Runs the scripted mover in main_directory with keys (as MoverSession's
// keys name them); the key file and transcript go to work_directory.
MoverEnd RunScriptedMover(
    const std::string& binary, const std::string& main_directory,
    const std::vector<std::pair<std::string, std::string>>& environment,
    const std::vector<std::string>& keys, const std::string& work_directory,
    std::chrono::milliseconds limit = std::chrono::seconds(20),
    const std::vector<std::string>& leading = {});
std::unique_ptr<RunningProgram> StartScriptedMover(
    const std::string& binary, const std::string& main_directory,
    const std::vector<std::pair<std::string, std::string>>& environment,
    const std::vector<std::string>& keys, const std::string& work_directory,
    std::chrono::milliseconds limit = std::chrono::seconds(20),
    const std::vector<std::string>& leading = {});
// Waits for a started mover and reads the transcript it left.
MoverEnd FinishScriptedMover(RunningProgram& program,
                             const std::string& work_directory);

// "complete", "exit 161", "disk write error", "script cut short"...
std::string MoverOutcome(const MoverEnd& end);

}  // namespace reliability
