// The move log as a host text file: one line per record, appended and
// written through as each file is done, so that the lines of a run that
// stops are there up to its last file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "mover/move_log.h"

namespace mover {

// Where the log goes: TRAVIK_LOG when it is set (empty: no log), else
// $XDG_STATE_HOME/travik/moves.log, else ~/.local/state/travik/moves.log;
// nullopt for no log. getenv reads one variable (nullptr: not set).
std::optional<std::string> MoveLogPath(
    const std::function<const char*(const char*)>& getenv);

// "2026-12-24 21:07:33\tC:\FILES\NEW\\tC:\FILES\UTILS\\tARJ241.EXE\trename":
// local time, source and target paths, file name, how, and for a failure
// "DOS error N"; tab-separated, in UTF-8, ended by "\n".
std::string MoveLogLine(const MoveRecord& record, std::string_view local_time);

class MoveLogFile : public MoveLog {
 public:
  // path: the log file; nullopt keeps no log. The file and its directories
  // are made when the first record comes.
  explicit MoveLogFile(std::optional<std::string> path);
  ~MoveLogFile() override;
  MoveLogFile(const MoveLogFile&) = delete;
  MoveLogFile& operator=(const MoveLogFile&) = delete;

  void BeginFile(const MoveRecord& record) override;
  void Record(const MoveRecord& record) override;
  // At a stop: the file begun and not recorded stayed in the source
  // directory; it is recorded as failed with the stop's cause.
  void RecordStop(dos::DosError cause);

  // "travik: the move log /x/moves.log could not be written (Permission
  // denied)\n" when a record was lost, else "".
  std::string Warning() const;

 private:
  bool Open();

  // The file begun and not yet recorded, with its own copies of the texts.
  struct BegunFile {
    std::string source_path;
    std::string target_path;
    std::string file_name;
  };

  std::optional<std::string> path_;
  std::optional<BegunFile> begun_;
  int fd_ = -1;
  std::string failure_;  // the first failure's reason; "" for none
};

}  // namespace mover
