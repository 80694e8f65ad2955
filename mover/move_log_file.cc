/*
 * Appends one line per record to a host text file and remembers the first failure instead of
 * stopping the mover. Record opens the file on first use, builds the line and writes it; once
 * failure_ is set, later records are dropped and Warning gives the reason. BeginFile and Record
 * form a pair around each file: begun_ is filled between them, which lets RecordStop log the file
 * that a stop interrupted.
 */
#include "mover/move_log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "console/cp437.h"

namespace mover {
namespace {

std::string_view HowWords(MoveHow how) {
  switch (how) {
    case MoveHow::kRenamed:
      return "rename";
    case MoveHow::kCopied:
      return "copy";
    case MoveHow::kReplaced:
      return "replaced after Y";
    case MoveHow::kUncataloged:
      return "uncataloged";
    case MoveHow::kRefused:
      return "refused";
    case MoveHow::kFailed:
      break;
  }
  return "failed";
}

// Gives an empty string when the time cannot be converted, so the line then starts with its tab.
std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[32] = "";
  if (::localtime_r(&now, &local) != nullptr) {
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  }
  return text;
}

}  // namespace

std::optional<std::string> MoveLogPath(
    const std::function<const char*(const char*)>& getenv) {
  if (const char* log = getenv("TRAVIK_LOG"); log != nullptr) {
    if (*log == '\0') return std::nullopt;
    return std::string(log);
  }
  constexpr std::string_view kBelowState = "/travik/moves.log";
  // XDG_STATE_HOME counts only when it is absolute, as the XDG rules say.
  if (const char* state = getenv("XDG_STATE_HOME");
      state != nullptr && state[0] == '/') {
    return std::string(state).append(kBelowState);
  }
  // An empty HOME counts as unset; otherwise the log would land under /.local/state at the root.
  if (const char* home = getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home).append("/.local/state").append(kBelowState);
  }
  return std::nullopt;
}

// The record's texts are CP437 and are converted one by one. The "-" keeps the target column
// filled, so a line has five columns, or six for a failure.
std::string MoveLogLine(const MoveRecord& record, std::string_view local_time) {
  std::string line(local_time);
  line.append("\t").append(console::Cp437ToUtf8(record.source_path));
  line.append("\t").append(record.target_path.empty()
                               ? std::string("-")
                               : console::Cp437ToUtf8(record.target_path));
  line.append("\t").append(console::Cp437ToUtf8(record.file_name));
  line.append("\t").append(HowWords(record.how));
  if (record.how == MoveHow::kFailed) {
    line.append("\tDOS error ")
        .append(std::to_string(dos::DosErrorNumber(record.error)));
  }
  return line.append("\n");
}

MoveLogFile::MoveLogFile(std::optional<std::string> path)
    : path_(std::move(path)) {}

MoveLogFile::~MoveLogFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Needs path_ to hold a value, which Record checks first. Once open, the descriptor is kept until
// the destructor.
bool MoveLogFile::Open() {
  if (fd_ >= 0) return true;
  const std::filesystem::path path(*path_);
  std::error_code error;
  // A bare name such as "moves.log" has no parent, and there is no directory to make.
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), error);
  }
  if (error) {
    failure_ = error.message();
    return false;
  }
  do {
    fd_ = ::open(path_->c_str(),
                 O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) failure_ = std::strerror(errno);
  return fd_ >= 0;
}

void MoveLogFile::BeginFile(const MoveRecord& record) {
  // MoveRecord holds only views, so the texts are copied to last until a possible stop.
  begun_ =
      BegunFile{std::string(record.source_path),
                std::string(record.target_path), std::string(record.file_name)};
}

void MoveLogFile::RecordStop(dos::DosError cause) {
  if (!begun_) return;
  // Record resets begun_, so the texts are moved out first; views into begun_ itself would dangle
  // there.
  const BegunFile begun = std::move(*begun_);
  Record({begun.source_path, begun.target_path, begun.file_name,
          MoveHow::kFailed, cause});
}

void MoveLogFile::Record(const MoveRecord& record) {
  // Cleared even when nothing gets written, so a later stop does not report a finished file as
  // failed.
  begun_.reset();
  // After the first failure the log stays silent: one warning tells it all.
  if (!path_ || !failure_.empty() || !Open()) return;
  const std::string line = MoveLogLine(record, LocalTimeNow());
  // One write per line: with O_APPEND a line lands whole after the others,
  // even when two runs log at once.
  ssize_t written;
  do {
    written = ::write(fd_, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) {
    failure_ = std::strerror(errno);
  } else if (static_cast<std::size_t>(written) < line.size()) {
    // A short write sets no errno, so a full disk is given as the reason.
    failure_ = std::strerror(ENOSPC);
  }
}

std::string MoveLogFile::Warning() const {
  if (failure_.empty()) return {};
  // path_ holds a value here, because failure_ is set only after Record has found a path.
  return "travik: the move log " + *path_ + " could not be written (" +
         failure_ + ")\n";
}

}  // namespace mover
