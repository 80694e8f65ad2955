#include "mover/file_copy.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "dos/fatal_stop.h"
#include "mover/file_names.h"

namespace mover {
namespace {

constexpr std::size_t kCopyBlockSize = 10000;

[[noreturn]] void StopForDiskWriteError(MoverState& state,
                                        dos::ReplacementFile& target,
                                        dos::DosFile& source) {
  state.console.WriteLine("+ Disk write error");
  target.Discard();
  dos::CheckIo(source.Close());
  dos::StopProgram(1);
}

}  // namespace

void CopyFileThenDelete(MoverState& state, dos::PlaceMode mode) {
  const std::string name = FileNameOf(state.CurrentFileName);
  const std::string source_path = state.SourcePath + name;
  const std::string target_path =
      std::string(state.AreaPathOf(state.ChosenArea)) + name;

  dos::DosFile source = dos::CheckIo(state.disk.OpenReadWrite(source_path));
  dos::ReplacementFile target =
      dos::CheckIo(state.disk.BeginReplacement(target_path));

  std::vector<std::byte> block(kCopyBlockSize);
  for (;;) {
    const std::size_t read = dos::CheckIo(source.ReadBlock(block));
    if (read == 0) break;
    const dos::DosResult<std::size_t> written =
        target.WriteBlock(std::span<const std::byte>(block.data(), read));
    if (written.error() == dos::DosError::kDiskWriteError ||
        (written.ok() && written.value() < read)) {
      StopForDiskWriteError(state, target, source);
    }
    dos::CheckIo(written.error());
  }
  // The data reaches the disk only when the scratch file is flushed: a disk
  // that fills then is the same disk write error.
  const dos::DosError placed = target.Place(mode);
  if (placed == dos::DosError::kDiskWriteError) {
    StopForDiskWriteError(state, target, source);
  }
  dos::CheckIo(placed);
  dos::CheckIo(source.Close());
  dos::CheckIo(state.disk.Erase(source_path));
}

}  // namespace mover
