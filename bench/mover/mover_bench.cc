// The mover beside the shell tools, in one run:
//   loading a listing of 1,000,000 entries and showing the file list, vs cat
//   writing that listing back, vs cp (and cp followed by sync, since the
//     write-back flushes its new version to the disk before it takes the
//     old one's place)
//   moving 20 full batches of 50 files within one file system, vs mv
// At the end the ratios are printed. Scratch data lies in a directory under
// /tmp (or $TMPDIR).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "dos/dos_disk.h"
#include "mover/batch_move.h"
#include "mover/file_marking.h"
#include "mover/mover_state.h"
#include "mover/write_back.h"
#include "tests/support/scripted_backend.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kListingEntries = 1'000'000;
constexpr int kBatches = 20;
constexpr int kBatchSize = 50;

// Runs a program with its output thrown away; true when it succeeded.
bool RunQuietly(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::string FileName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "F%07d.ZIP", n);
  return name;
}

std::string Entry(int n) {
  std::string line = FileName(n);
  line.resize(17, ' ');
  return line + ", 12-22-26  a file of the benchmark, number " +
         std::to_string(n);
}

// The scratch tree: drive C: is its root; AREA1 holds the big listing,
// SRC and DST the files that move.
class BenchTree {
 public:
  BenchTree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr ? tmp : "/tmp") + "/travik-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    fs::create_directories(root_ + "/AREA1");
    fs::create_directories(root_ + "/SRC");
    fs::create_directories(root_ + "/DST");
    std::ofstream listing(ListingHost(), std::ios::binary);
    listing << "A listing of a million entries\r\n";
    for (int i = 1; i <= kListingEntries; ++i) listing << Entry(i) << "\r\n";
    for (int i = 1; i <= kBatches * kBatchSize; ++i) {
      std::ofstream(root_ + "/SRC/" + FileName(i)) << "content " << i;
    }
    ResetMoves();
  }
  ~BenchTree() { fs::remove_all(root_); }

  dos::DosDisk Disk() const {
    std::array<std::optional<std::string>, 26> roots;
    roots['C' - 'A'] = root_;
    return dos::DosDisk(dos::DriveTable(roots, root_));
  }
  std::string ListingHost() const { return root_ + "/AREA1/SFFILES.BBS"; }
  const std::string& root() const { return root_; }

  // Every file back in SRC, the target listing empty of entries.
  void ResetMoves() const {
    for (const auto& entry : fs::directory_iterator(root_ + "/DST")) {
      if (entry.path().filename() != "SFFILES.BBS") {
        fs::rename(entry.path(),
                   root_ + "/SRC/" + entry.path().filename().string());
      }
    }
    std::ofstream(root_ + "/DST/SFFILES.BBS", std::ios::trunc) << "Target\r\n";
  }

 private:
  std::string root_;
};

BenchTree& Tree() {
  static BenchTree tree;
  return tree;
}

void AddAreas(mover::MoverState& state) {
  state.AreaTable = {{"Big listing", "C:\\AREA1\\"},
                     {"Source", "C:\\SRC\\"},
                     {"Target", "C:\\DST\\"}};
}

void BM_LoadAndShowListing(benchmark::State& bench) {
  dos::DosDisk disk = Tree().Disk();
  console::ScriptedBackend backend;
  console::Console console(backend);
  for (auto _ : bench) {
    mover::MoverState state(disk, console);
    AddAreas(state);
    state.ChosenArea = 1;
    state.SourcePath = "C:\\AREA1\\";
    state.LoadListing = true;
    backend.AddKeys(console::Keys::Escape);
    mover::SelectSourceFiles(state);
    if (state.EntryCount() != kListingEntries) bench.SkipWithError("load");
  }
}

void BM_CatListing(benchmark::State& bench) {
  for (auto _ : bench) {
    if (!RunQuietly({"cat", Tree().ListingHost()})) bench.SkipWithError("cat");
  }
}

void BM_WriteBack(benchmark::State& bench) {
  dos::DosDisk disk = Tree().Disk();
  console::ScriptedBackend backend;
  console::Console console(backend);
  mover::MoverState state(disk, console);
  AddAreas(state);
  state.ChosenArea = 1;
  state.SourcePath = "C:\\AREA1\\";
  state.LoadListing = true;
  backend.AddKeys(console::Keys::Escape);
  mover::SelectSourceFiles(state);
  for (auto _ : bench) mover::WriteBackSourceListing(state);
}

void BM_CpListing(benchmark::State& bench) {
  const std::string copy = Tree().root() + "/AREA1/copy.bbs";
  for (auto _ : bench) {
    if (!RunQuietly({"cp", Tree().ListingHost(), copy})) {
      bench.SkipWithError("cp");
    }
  }
}

void BM_CpAndSyncListing(benchmark::State& bench) {
  const std::string copy = Tree().root() + "/AREA1/copy.bbs";
  for (auto _ : bench) {
    if (!RunQuietly({"cp", Tree().ListingHost(), copy}) ||
        !RunQuietly({"sync", copy})) {
      bench.SkipWithError("cp and sync");
    }
  }
}

void BM_MoveBatches(benchmark::State& bench) {
  dos::DosDisk disk = Tree().Disk();
  console::ScriptedBackend backend;
  console::Console console(backend);
  for (auto _ : bench) {
    mover::MoverState state(disk, console);
    AddAreas(state);
    state.SourcePath = "C:\\SRC\\";
    for (int batch = 0; batch < kBatches; ++batch) {
      state.EntryTable.clear();
      state.MoveBatch.clear();
      for (int i = 1; i <= kBatchSize; ++i) {
        const int n = batch * kBatchSize + i;
        state.EntryTable.push_back(
            {std::string(mover::kMovedMarker), mover::EntryState::kMoved});
        state.MoveBatch.push_back({Entry(n), static_cast<std::uint32_t>(i)});
      }
      // The target list: the third area.
      backend.AddKeys(console::KeyScript(
          {console::Keys::Down, console::Keys::Down, console::Keys::Enter}));
      mover::MoveBatchToTarget(state);
    }
    bench.PauseTiming();
    if (!fs::exists(Tree().root() + "/DST/" +
                    FileName(kBatches * kBatchSize))) {
      bench.SkipWithError("move");
    }
    Tree().ResetMoves();
    bench.ResumeTiming();
  }
}

void BM_MvBatches(benchmark::State& bench) {
  for (auto _ : bench) {
    for (int batch = 0; batch < kBatches; ++batch) {
      std::vector<std::string> argv = {"mv"};
      for (int i = 1; i <= kBatchSize; ++i) {
        argv.push_back(Tree().root() + "/SRC/" +
                       FileName(batch * kBatchSize + i));
      }
      argv.push_back(Tree().root() + "/DST/");
      if (!RunQuietly(argv)) bench.SkipWithError("mv");
    }
    bench.PauseTiming();
    Tree().ResetMoves();
    bench.ResumeTiming();
  }
}

BENCHMARK(BM_LoadAndShowListing)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CatListing)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteBack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CpListing)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CpAndSyncListing)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MoveBatches)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MvBatches)->Unit(benchmark::kMillisecond)->Iterations(10);

// Keeps each benchmark's wall time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      real_ms_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    Ratio("load and show 1,000,000 entries / cat", "BM_LoadAndShowListing",
          "BM_CatListing", 3.0);
    Ratio("write-back / cp", "BM_WriteBack", "BM_CpListing", 2.0);
    Ratio("write-back / cp + sync", "BM_WriteBack", "BM_CpAndSyncListing", 2.0);
    Ratio("20 batches of 50 moves / mv", "BM_MoveBatches", "BM_MvBatches", 1.5);
    std::printf("cores: %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
  }

 private:
  void Ratio(const char* what, const std::string& ours,
             const std::string& baseline, double goal) const {
    const auto a = real_ms_.find(ours + "/iterations:" + Iterations(ours));
    const auto b =
        real_ms_.find(baseline + "/iterations:" + Iterations(baseline));
    if (a == real_ms_.end() || b == real_ms_.end()) return;
    std::printf("%-45s %6.2f  (goal %.1f)\n", what, a->second / b->second,
                goal);
  }
  static std::string Iterations(const std::string& name) {
    return name == "BM_MoveBatches" || name == "BM_MvBatches" ? "10" : "5";
  }
  std::map<std::string, double> real_ms_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Tree();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
}
