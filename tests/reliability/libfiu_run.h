// Runs under libfiu's fiu-run with opens and reads failing at random, made
// replayable: one seed fixes which calls fail (libfiu's FIU_PRNG_SEED) and
// the errno they fail with (libfiu would pick that from the clock).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace reliability {

inline constexpr const char* kFiuRun = "/usr/bin/fiu-run";

// The first seed of a series of random runs: RELIABILITY_SEED when set (to
// replay a run that broke an invariant), else one from the clock.
unsigned FirstRunSeed();

struct LibfiuRun {
  unsigned seed = 0;
  int error_number = 0;  // what every failed call gets
  // fiu-run's arguments up to the program it starts.
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;
};

// The run of this seed: opens and reads failing with probability 0.03.
LibfiuRun LibfiuRunOfSeed(unsigned seed);

// "seed 1234 (EIO)": enough to replay the run with RELIABILITY_SEED.
std::string Describe(const LibfiuRun& run);

}  // namespace reliability
