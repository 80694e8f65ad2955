// The mover beside the shell tools, in one run, every baseline writing a new
// file (the old one removed, untimed, before each run):
//   loading a listing of 1,000,000 entries and showing the file list, in
//     this process (memory freed by the last run is reused: the fresh
//     process a user starts is timed by load_in_tmux.sh), vs cat
//   a first-character search that finds nothing in that list, vs a plain
//     scan of the entries' first bytes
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

// The mover's state with the big listing loaded, its file list run over
// keys (then Escape).
void LoadAndShow(mover::MoverState& state, console::ScriptedBackend& backend,
                 const std::string& keys) {
  AddAreas(state);
  state.ChosenArea = 1;
  state.SourcePath = "C:\\AREA1\\";
  state.LoadListing = true;
  backend.AddKeys(keys + std::string(console::Keys::Escape));
  mover::SelectSourceFiles(state);
}

void BM_LoadAndShowListing(benchmark::State& bench) {
  dos::DosDisk disk = Tree().Disk();
  console::ScriptedBackend backend;
  console::Console console(backend);
  for (auto _ : bench) {
    mover::MoverState state(disk, console);
    LoadAndShow(state, backend, "");
    if (state.EntryCount() != kListingEntries) bench.SkipWithError("load");
  }
}

void BM_CatListing(benchmark::State& bench) {
  for (auto _ : bench) {
    if (!RunQuietly({"cat", Tree().ListingHost()})) bench.SkipWithError("cat");
  }
}

// cat < listing | cat > a new file.
void BM_CatCatListing(benchmark::State& bench) {
  const std::string copy = Tree().root() + "/AREA1/copy.bbs";
  for (auto _ : bench) {
    bench.PauseTiming();
    fs::remove(copy);
    bench.ResumeTiming();
    if (!RunQuietly(
            {"sh", "-c",
             "cat < '" + Tree().ListingHost() + "' | cat > '" + copy + "'"})) {
      bench.SkipWithError("cat | cat");
    }
  }
}

// No entry begins with Q. The list's building and drawing are timed apart
// (the same run without the keys), so the ratio takes the keys alone.
constexpr int kSearchKeys = 20;

void BM_SearchNotFound(benchmark::State& bench) {
  dos::DosDisk disk = Tree().Disk();
  console::ScriptedBackend backend;
  console::Console console(backend);
  const std::string keys(static_cast<std::size_t>(bench.range(0)), 'Q');
  for (auto _ : bench) {
    bench.PauseTiming();
    mover::MoverState state(disk, console);
    LoadAndShow(state, backend, "");
    state.LoadListing = false;
    backend.AddKeys(keys + std::string(console::Keys::Escape));
    bench.ResumeTiming();
    mover::SelectSourceFiles(state);
  }
}

// The reference: every entry's first byte compared, nothing else.
void BM_ScanFirstBytes(benchmark::State& bench) {
  dos::DosDisk disk = Tree().Disk();
  console::ScriptedBackend backend;
  console::Console console(backend);
  mover::MoverState state(disk, console);
  LoadAndShow(state, backend, "");
  for (auto _ : bench) {
    std::uint32_t found = 0;
    for (const mover::SourceEntry& entry : state.EntryTable)
      found += !entry.text.empty() && entry.text.front() == 'Q';
    benchmark::DoNotOptimize(found);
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
  for (auto _ : bench) {
    // Each write-back follows its own load, as in a session: one that
    // followed an earlier write-back would find the listing changed since
    // it was read, and read it again.
    bench.PauseTiming();
    state.LoadListing = true;
    backend.AddKeys(console::Keys::Escape);
    mover::SelectSourceFiles(state);
    bench.ResumeTiming();
    mover::WriteBackSourceListing(state);
  }
}

void BM_CpListing(benchmark::State& bench) {
  const std::string copy = Tree().root() + "/AREA1/copy.bbs";
  for (auto _ : bench) {
    bench.PauseTiming();
    fs::remove(copy);
    bench.ResumeTiming();
    if (!RunQuietly({"cp", Tree().ListingHost(), copy})) {
      bench.SkipWithError("cp");
    }
  }
}

void BM_CpAndSyncListing(benchmark::State& bench) {
  const std::string copy = Tree().root() + "/AREA1/copy.bbs";
  for (auto _ : bench) {
    bench.PauseTiming();
    fs::remove(copy);
    bench.ResumeTiming();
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
BENCHMARK(BM_CatCatListing)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchNotFound)
    ->Arg(0)
    ->Arg(kSearchKeys)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_ScanFirstBytes)->Unit(benchmark::kMillisecond)->Iterations(20);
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
      std::string name = run.benchmark_name();
      name = name.substr(0, name.find("/iterations:"));
      real_ms_[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    Ratio("load and show (in process) / cat > /dev/null",
          Ms("BM_LoadAndShowListing"), Ms("BM_CatListing"), 0);
    Ratio("load and show (in process) / cat | cat > new",
          Ms("BM_LoadAndShowListing"), Ms("BM_CatCatListing"), 0);
    const double per_key =
        (Ms("BM_SearchNotFound/" + std::to_string(kSearchKeys)) -
         Ms("BM_SearchNotFound/0")) /
        kSearchKeys;
    std::printf("%-50s %8.2f ms\n", "first-character search, per key", per_key);
    Ratio("search per key / scan of the first bytes", per_key,
          Ms("BM_ScanFirstBytes"), 2.0);
    Ratio("write-back / cp", Ms("BM_WriteBack"), Ms("BM_CpListing"), 0);
    Ratio("write-back / cp + sync", Ms("BM_WriteBack"),
          Ms("BM_CpAndSyncListing"), 0);
    Ratio("20 batches of 50 moves / mv", Ms("BM_MoveBatches"),
          Ms("BM_MvBatches"), 1.5);
    std::printf("cores: %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
  }

 private:
  double Ms(const std::string& name) const {
    const auto found = real_ms_.find(name);
    return found == real_ms_.end() ? 0 : found->second;
  }
  // A goal of 0: no goal, the figure only.
  static void Ratio(const char* what, double ours, double baseline,
                    double goal) {
    if (ours <= 0 || baseline <= 0) return;
    std::printf("%-50s %8.2f", what, ours / baseline);
    if (goal > 0) std::printf("  (goal %.1f)", goal);
    std::printf("\n");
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
