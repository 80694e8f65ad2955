// The cost of one key in the file list, at 100 and at 1,000,000 items side
// by side: the navigation keys must not grow with the list, and a search
// that finds nothing or a toggle of all marks visits each item at most once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/lists/pick_list.h"
#include "tests/support/scripted_backend.h"

namespace console {
namespace {

constexpr Rect kFileInterior = {2, 2, 79, 23};

// Entries as a listing holds them, each text in storage of its own; no entry
// begins with Q.
std::vector<std::string> ListingEntries(std::uint32_t count) {
  std::vector<std::string> entries;
  entries.reserve(count);
  for (std::uint32_t item = 1; item <= count; ++item) {
    std::string name = "F" + std::to_string(item);
    name.resize(12, ' ');
    entries.push_back(name +
                      "   48213 11-03-94  A file entry of ordinary length");
  }
  return entries;
}

// Runs the file list over `keys` repeated `repeats` times, then Escape; the
// time of everything but building the list counts, per key.
void RunKeys(benchmark::State& state, std::string_view key, int repeats) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  const std::vector<std::string> entries = ListingEntries(count);
  const ItemTextRoutine entry_text = [&entries](std::uint32_t item,
                                                ItemPurpose purpose) {
    const std::string& text = entries[item - 1];
    return purpose == ItemPurpose::kDraw ? "\x01" + text : text;
  };
  std::string script;
  for (int i = 0; i < repeats; ++i) script.append(key);
  script.append(Keys::Escape);
  for (auto _ : state) {
    state.PauseTiming();
    ScriptedBackend backend(script);
    Console console(backend);
    std::uint16_t status = 0;
    auto list = NewMultiPizzaList(console, kFileInterior, 80, count, entry_text,
                                  &status);
    list->AddScrollBar(ScrollBarSettings{});
    // As the mover's file list: the search reads first bytes in place.
    list->SetFirstByteRoutine([&entries](std::uint32_t item) {
      return static_cast<int>(static_cast<std::uint8_t>(entries[item - 1][0]));
    });
    state.ResumeTiming();
    list->Run();
    benchmark::DoNotOptimize(list->Choice());
  }
  state.SetItemsProcessed(state.iterations() * repeats);
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(state.iterations() * repeats),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}

void BM_Down(benchmark::State& state) { RunKeys(state, Keys::Down, 1000); }
void BM_PgDn(benchmark::State& state) { RunKeys(state, Keys::PgDn, 1000); }
void BM_End(benchmark::State& state) { RunKeys(state, Keys::End, 1000); }
void BM_SearchNotFound(benchmark::State& state) { RunKeys(state, "Q", 5); }
void BM_ToggleAll(benchmark::State& state) {
  RunKeys(state, Keys::CtrlEnter, 20);
}

BENCHMARK(BM_Down)->Arg(100)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PgDn)->Arg(100)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_End)->Arg(100)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchNotFound)
    ->Arg(100)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToggleAll)
    ->Arg(100)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace console

BENCHMARK_MAIN();
