// The mover over the scripted console, for the end-to-end tests: keys come
// from a file of DOS key codes, and the screens go to a transcript file when
// the run stops. Run in the BBS main directory:
//   travik_scripted <key file> <transcript file>
// Keeps a move log only when TRAVIK_LOG names one.
// Exits as the mover does; 98 when the script ran out of keys.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/console_stop_output.h"
#include "dos/ctrl_break.h"
#include "dos/dos_disk.h"
#include "dos/fatal_stop.h"
#include "mover/main_loop.h"
#include "mover/move_log_file.h"
#include "tests/mover/transcript.h"
#include "tests/support/scripted_backend.h"

namespace {

constexpr int kScriptExhaustedExit = 98;

// Writes the transcript when the program stops, after the console's own
// restore.
class TranscriptStopOutput : public dos::StopOutput {
 public:
  TranscriptStopOutput(console::Console& console,
                       console::ScriptedBackend& backend, std::string path,
                       mover::MoveLogFile& move_log)
      : console_(console),
        console_output_(console),
        backend_(backend),
        path_(std::move(path)),
        move_log_(move_log) {}

  void WriteStopText(std::string_view text) override {
    console_output_.WriteStopText(text);
  }
  void DropPendingKeys() override { console_output_.DropPendingKeys(); }
  void RestoreTerminal() override {
    console_output_.RestoreTerminal();
    WriteNow();
  }
  void NoteAfterRestore(dos::DosError cause) override {
    move_log_.RecordStop(cause);
    std::fputs(move_log_.Warning().c_str(), stderr);
  }

  void WriteNow() {
    mover_test::Transcript transcript;
    for (const console::Screen& screen : backend_.Snapshots()) {
      transcript.key_screens.push_back(mover_test::ShotOf(screen));
    }
    // The model itself: a stop may move the cursor without showing it.
    transcript.last_screen = mover_test::ShotOf(console_.screen());
    transcript.bells = backend_.Bells() + console_.screen().TakeBells();
    transcript.tones = backend_.Tones();
    transcript.keys_left = backend_.KeysLeft();
    if (!mover_test::WriteTranscript(path_, transcript)) {
      std::fputs("travik_scripted: cannot write the transcript\n", stderr);
    }
  }

 private:
  console::Console& console_;
  console::ConsoleStopOutput console_output_;
  console::ScriptedBackend& backend_;
  std::string path_;
  mover::MoveLogFile& move_log_;
};

// The keys of the run; nullopt when the file cannot be read (a read that
// fails midway throws from the stream's buffer).
std::optional<std::string> ReadKeyFile(const char* path) {
  std::ifstream key_file(path, std::ios::binary);
  if (!key_file) return std::nullopt;
  try {
    std::string keys((std::istreambuf_iterator<char>(key_file)),
                     std::istreambuf_iterator<char>());
    if (key_file.bad()) return std::nullopt;
    return keys;
  } catch (const std::ios_base::failure&) {
    return std::nullopt;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: travik_scripted <key file> <transcript file>\n", stderr);
    return 2;
  }
  const std::optional<std::string> keys = ReadKeyFile(argv[1]);
  if (!keys) {
    std::fprintf(stderr, "travik_scripted: cannot read %s\n", argv[1]);
    return 2;
  }
  // Signals count as Ctrl-Break here as in the real program.
  dos::InstallCtrlBreakHandlers();
  dos::DosDisk disk = dos::DosDisk::FromEnvironment();
  console::ScriptedBackend backend(*keys);
  backend.RecordSnapshots(true);
  console::Console console(backend);
  // The log only where a test names one: the scripted runs never write to
  // the home directory of whoever runs the tests.
  mover::MoveLogFile move_log(std::getenv("TRAVIK_LOG") != nullptr
                                  ? mover::MoveLogPath(std::getenv)
                                  : std::nullopt);
  TranscriptStopOutput stop_output(console, backend, argv[2], move_log);
  dos::SetStopOutput(&stop_output);
  try {
    mover::RunMover(disk, console, move_log);
  } catch (const console::ScriptExhausted&) {
    stop_output.WriteNow();
    std::fputs("travik_scripted: the script ran out of keys\n", stderr);
    return kScriptExhaustedExit;
  } catch (const std::bad_alloc&) {
    dos::FatalIoStop(dos::DosError::kNotEnoughMemory);
  }
}
