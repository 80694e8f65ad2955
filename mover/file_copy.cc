#include "mover/file_copy.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/fatal_stop.h"
#include "mover/prompts.h"

namespace mover {
namespace {

constexpr std::size_t kCopyBlockSize = 10000;

[[noreturn]] void StopForDiskWriteError(console::Console& console,
                                        dos::ReplacementFile& target,
                                        dos::DosFile& source) {
  console.WriteLine("+ Disk write error");
  target.Discard();
  dos::CheckIo(source.Close());
  dos::StopProgram(1, dos::DosError::kDiskWriteError);
}

// Every stop of the copy leaves the file in exactly one directory: before
// the copy is in place the scratch file goes, after it the copy goes again,
// and the source stays complete either way.
[[noreturn]] void StopDiscarding(dos::ReplacementFile& target,
                                 dos::DosError error) {
  target.Discard();
  dos::FatalIoStop(error);
}

// An old target that a Y replaces stands aside, under a name of its own in
// its directory, until the copy is listed: a stop before that takes the
// copy back and puts the old target back in its place, so that it keeps its
// content.
struct SetAside {
  std::string aside;     // the old target while it stands aside; "" for none
  std::string restored;  // its own name, as the directory holds it
};

constexpr std::string_view kSetAsideSuffix = ".travik-replaced";

// Puts the old target back, as far as that can still be done on the way to
// a stop.
void PutOldTargetBack(dos::DosDisk& disk, const SetAside& set_aside) {
  if (!set_aside.aside.empty()) {
    static_cast<void>(disk.Rename(set_aside.aside, set_aside.restored));
  }
}

[[noreturn]] void StopTakingCopyBack(dos::DosDisk& disk, const MovePaths& paths,
                                     const SetAside& set_aside,
                                     dos::DosError error) {
  static_cast<void>(disk.Erase(paths.target));
  PutOldTargetBack(disk, set_aside);
  dos::FatalIoStop(error);
}

// The DOS directory of a path, as written: everything up to its last
// separator (or the drive's colon).
std::string DirectoryOf(const std::string& path) {
  const std::size_t end = path.find_last_of("\\/:");
  return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// An old target that cannot stand aside (an earlier one kept under that
// name is in the way) is not replaced: the copy goes, and the error says
// why the file stays.
dos::DosResult<SetAside> SetOldTargetAside(dos::DosDisk& disk,
                                           const MovePaths& paths,
                                           dos::ReplacementFile& target) {
  const dos::DosResult<std::string> host = disk.HostPathOf(paths.target);
  if (!host.ok()) StopDiscarding(target, host.error());
  const std::string directory = DirectoryOf(paths.target);
  const std::string name = host.value().substr(host.value().rfind('/') + 1);
  SetAside set_aside{directory + name + std::string(kSetAsideSuffix),
                     directory + name};
  if (const dos::DosError error = disk.Rename(paths.target, set_aside.aside);
      error != dos::DosError::kOk) {
    target.Discard();
    return error;
  }
  return set_aside;
}

void CopyBlocks(console::Console& console, dos::DosFile& source,
                dos::ReplacementFile& target) {
  std::vector<std::byte> block(kCopyBlockSize);
  for (;;) {
    const dos::DosResult<std::size_t> read = source.ReadBlock(block);
    if (!read.ok()) StopDiscarding(target, read.error());
    if (read.value() == 0) return;
    const dos::DosResult<std::size_t> written = target.WriteBlock(
        std::span<const std::byte>(block.data(), read.value()));
    if (written.error() == dos::DosError::kDiskWriteError ||
        (written.ok() && written.value() < read.value())) {
      StopForDiskWriteError(console, target, source);
    }
    if (!written.ok()) StopDiscarding(target, written.error());
  }
}

// Whether two files hold the same bytes; false when either cannot be read.
bool SameContent(dos::DosDisk& disk, const std::string& a,
                 const std::string& b) {
  dos::DosResult<dos::TextReader> first = disk.OpenTextForReading(a);
  dos::DosResult<dos::TextReader> second = disk.OpenTextForReading(b);
  if (!first.ok() || !second.ok()) return false;
  for (;;) {
    dos::DosResult<std::string_view> x = first.value().Buffered();
    dos::DosResult<std::string_view> y = second.value().Buffered();
    if (!x.ok() || !y.ok()) return false;
    if (x.value().empty() || y.value().empty()) {
      return x.value().empty() && y.value().empty();
    }
    const std::size_t n = std::min(x.value().size(), y.value().size());
    if (x.value().substr(0, n) != y.value().substr(0, n)) return false;
    first.value().Consume(n);
    second.value().Consume(n);
  }
}

// A placing that failed may have failed after the copy took the target's
// place (in flushing the directory). The target is taken back only when it
// is no longer what it was and holds the source's bytes, so a file that
// someone else put there meanwhile is never touched, and nothing is lost:
// the source is complete.
void TakeBackCopyIfPlaced(dos::DosDisk& disk, const MovePaths& paths,
                          const dos::DosResult<dos::FileIdentity>& before) {
  const dos::DosResult<dos::FileIdentity> after = disk.Identify(paths.target);
  const bool changed =
      after.ok() && (!before.ok() || after.value() != before.value());
  if (changed && SameContent(disk, paths.source, paths.target)) {
    static_cast<void>(disk.Erase(paths.target));
  }
}

// The copy is in place and listed: the move is made, and the old content
// goes, as the Y asked. An old target that cannot be erased is no reason to
// stop: it stays beside the new file, and the user learns its name.
void EraseOldTarget(dos::DosDisk& disk, console::Console& console,
                    const SetAside& set_aside) {
  if (set_aside.aside.empty()) return;
  const dos::DosError erased = disk.Erase(set_aside.aside);
  if (erased == dos::DosError::kOk) return;
  const std::string aside_name =
      set_aside.aside.substr(set_aside.aside.find_last_of("\\/:") + 1);
  const std::string name =
      set_aside.restored.substr(set_aside.restored.find_last_of("\\/:") + 1);
  console.ClearScreen();
  console.WriteLine(aside_name + " could not be erased, DOS error " +
                    std::to_string(dos::DosErrorNumber(erased)) + ".");
  console.WriteLine("It holds the old " + name + ", which was replaced.");
  console.EndLine();
  console.WriteLine(" Press enter to continue.");
  WaitForEnter(console);
}

// The copy takes the target's place; on failure nothing of it stays, and an
// old target is back in its place.
void PlaceCopy(dos::DosDisk& disk, console::Console& console,
               const MovePaths& paths, const SetAside& set_aside,
               dos::ReplacementFile& target) {
  const dos::DosResult<dos::FileIdentity> before = disk.Identify(paths.target);
  // The data reaches the disk only when the scratch file is flushed: a disk
  // that fills then is the same disk write error. With the old target set
  // aside, the copy never replaces anything.
  const dos::DosError placed = target.Place(dos::PlaceMode::kNoReplace);
  if (placed == dos::DosError::kOk) return;
  TakeBackCopyIfPlaced(disk, paths, before);
  PutOldTargetBack(disk, set_aside);
  if (placed == dos::DosError::kDiskWriteError) {
    console.WriteLine("+ Disk write error");
    dos::StopProgram(1, dos::DosError::kDiskWriteError);
  }
  dos::FatalIoStop(placed);
}

}  // namespace

dos::DosError CopyFileThenDelete(dos::DosDisk& disk, console::Console& console,
                                 const MovePaths& paths, dos::PlaceMode mode,
                                 const TargetLine& line) {
  dos::DosFile source = dos::CheckIo(disk.OpenReadWrite(paths.source));
  dos::ReplacementFile target =
      dos::CheckIo(disk.BeginCopy(paths.source, paths.target));
  if (const dos::DosError owned = target.TakeOwnerOf(source);
      owned != dos::DosError::kOk) {
    StopDiscarding(target, owned);
  }
  CopyBlocks(console, source, target);
  if (const dos::DosError closed = source.Close();
      closed != dos::DosError::kOk) {
    StopDiscarding(target, closed);
  }
  SetAside set_aside;
  if (mode == dos::PlaceMode::kReplace) {
    dos::DosResult<SetAside> aside = SetOldTargetAside(disk, paths, target);
    if (!aside.ok()) return aside.error();
    set_aside = std::move(aside).value();
  }
  PlaceCopy(disk, console, paths, set_aside, target);
  if (const dos::DosError appended = line.listing.AppendLine(line.text);
      appended != dos::DosError::kOk) {
    StopTakingCopyBack(disk, paths, set_aside, appended);
  }
  // From here the copy is listed: a source that cannot be erased leaves the
  // file complete and listed in both directories (the source listing is not
  // written back after a stop).
  if (const dos::DosError erased = disk.Erase(paths.source);
      erased != dos::DosError::kOk) {
    if (!set_aside.aside.empty()) {
      static_cast<void>(disk.Erase(set_aside.aside));
    }
    dos::FatalIoStop(erased);
  }
  EraseOldTarget(disk, console, set_aside);
  return dos::DosError::kOk;
}

}  // namespace mover
