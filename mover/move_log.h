// The move log: one record per file the mover moves, uncatalogs or fails to
// move. The move reports to this interface at its outcomes; where the
// records go is the program's choice.
#pragma once

#include <string_view>

#include "dos/dos_error.h"

namespace mover {

enum class MoveHow {
  kRenamed,      // moved by a rename
  kCopied,       // copied to the target directory, the source erased
  kReplaced,     // copied over an existing target file after a Y
  kUncataloged,  // its entry dropped from the source listing
  kRefused,      // an existing target file was kept: the file stays
  kFailed,       // the file stays in the source directory; error says why
};

struct MoveRecord {
  std::string_view source_path;  // AreaPaths, as the area table holds them
  std::string_view target_path;  // empty for kUncataloged
  std::string_view file_name;    // as the listing names it
  MoveHow how = MoveHow::kRenamed;
  dos::DosError error = dos::DosError::kOk;  // for kFailed
};

class MoveLog {
 public:
  virtual ~MoveLog() = default;
  // The file the move handles next (how and error not yet known): a run
  // that stops before its Record leaves the file in the source directory,
  // and the log can say so.
  virtual void BeginFile(const MoveRecord& record) = 0;
  // Never stops the mover: a log that cannot take a record says so at the
  // end of the run.
  virtual void Record(const MoveRecord& record) = 0;

  // A log that keeps nothing.
  static MoveLog& None();
};

}  // namespace mover
