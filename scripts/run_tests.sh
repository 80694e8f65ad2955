#!/usr/bin/env bash
# Builds everything in build/ and runs every test. TRAVIK_WERROR=ON makes
# warnings errors (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh tests
# The tests and benchmarks on, also in a build/ that scripts/try_sample.sh
# configured without them.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=ON -DTRAVIK_BENCH=ON \
  ${TRAVIK_WERROR:+-DTRAVIK_WERROR=$TRAVIK_WERROR} >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
