#!/usr/bin/env bash
# Builds everything in build/ and runs every test. TRAVIK_WERROR=ON makes
# warnings errors (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  ${TRAVIK_WERROR:+-DTRAVIK_WERROR=$TRAVIK_WERROR} >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
