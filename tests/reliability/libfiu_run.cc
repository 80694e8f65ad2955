#include "tests/reliability/libfiu_run.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <random>

#include "tests/reliability/fault_run.h"

namespace reliability {

unsigned FirstRunSeed() {
  if (const char* text = std::getenv("RELIABILITY_SEED"); text != nullptr) {
    return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
  }
  return static_cast<unsigned>(
      std::chrono::system_clock::now().time_since_epoch().count() % 1000000);
}

LibfiuRun LibfiuRunOfSeed(unsigned seed) {
  // Errors an open or a read meets on a real disk; EINTR must be retried.
  constexpr int kErrors[] = {EIO, EACCES, ENOENT, EINTR, ENOSPC};
  std::mt19937 random(seed);
  LibfiuRun run;
  run.seed = seed;
  run.error_number = kErrors[random() % std::size(kErrors)];
  const std::string failure =
      ",probability=0.03,failinfo=" + std::to_string(run.error_number);
  run.arguments = {"-x", "-c", "enable_random name=posix/io/oc/open" + failure,
                   "-c", "enable_random name=posix/io/rw/read" + failure};
  run.environment = {
      {"FIU_PRNG_SEED", std::to_string(seed)},
      // A sanitizer build must accept the preloads ahead of its runtime.
      {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
  return run;
}

std::string Describe(const LibfiuRun& run) {
  return "seed " + std::to_string(run.seed) + " (" +
         ErrnoName(run.error_number) + ")";
}

}  // namespace reliability
