// A new version of a file, written to a scratch file in the same directory
// and put in the file's place only when complete.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/dos_file.h"
#include "dos/file_stamp.h"
#include "dos/text_file.h"

namespace dos {

struct FileOwner {
  uid_t owner = 0;
  gid_t group = 0;
};

enum class PlaceMode {
  kReplace,    // an existing file of the target name is replaced
  kNoReplace,  // the target must not exist (5 when it does)
};

// Every method that fails removes the scratch file before it returns, so a
// stop that follows leaves nothing behind; so does the destructor of a
// replacement that was never put in place.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  // host_target: where the file goes; host_scratch: the open scratch file.
  ReplacementFile(std::string host_target, std::string host_scratch,
                  DosFile scratch);
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&& other) noexcept;
  ~ReplacementFile();

  // Block write: the count written (short when the disk fills).
  DosResult<std::size_t> WriteBlock(std::span<const std::byte> data);
  DosError WriteLine(std::string_view text);  // text + CR LF, buffered
  // Flushes to disk, closes, takes the old file's owner, group and
  // permission bits (when it exists; the owner where the process may set
  // it), and renames the scratch file to the target.
  DosError Place(PlaceMode mode);
  // Place(kReplace) for a new version made from what the target held when it
  // was stamped `read`: the target is checked last, right before the
  // rename, and when it is no longer that file (another writer added to it,
  // changed it, replaced or removed it), the scratch file is removed, the
  // target keeps what the other writer made of it, and the answer is false.
  // Bytes a node appends to the old file between that check and the rename
  // follow the new version's last line.
  DosResult<bool> PlaceIfUnchanged(const FileStamp& read);
  // The new version takes the owner and group of `file` instead of an old
  // target's, where the process may set them: a copy keeps its source's, as
  // mv does.
  DosError TakeOwnerOf(const DosFile& file);
  // Removes the scratch file; the target keeps its old content.
  void Discard();

  const std::string& host_target() const { return host_target_; }

 private:
  DosError Fail(DosError error);
  // Everything before the rename: flushed, the target's owner and mode
  // taken, synced and closed.
  DosError Complete();
  DosError RenameOverTarget(PlaceMode mode);
  DosResult<bool> PlaceOverIfSame(int old_fd, const FileStamp& read);
  DosError CarryOverLateAppends(int old_fd, std::uint64_t read_size);
  // Counts what was handed over and starts the disk on it now and then.
  void NoteWritten(std::size_t count);

  std::string host_target_;
  std::string host_scratch_;
  TextWriter writer_;
  bool pending_ = false;
  std::uint64_t handed_over_ = 0;      // bytes given to the writer or file
  std::uint64_t writeback_start_ = 0;  // where the disk has not been started
  std::optional<FileOwner> owner_;     // set by TakeOwnerOf
};

}  // namespace dos
