#include "mover/move_log.h"

namespace mover {

MoveLog& MoveLog::None() {
  // Keeps nothing, so one instance serves every run.
  class NoMoveLog : public MoveLog {
   public:
    void BeginFile(const MoveRecord&) override {}
    void Record(const MoveRecord&) override {}
  };
  static NoMoveLog none;
  return none;
}

}  // namespace mover
