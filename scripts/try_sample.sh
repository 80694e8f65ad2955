#!/usr/bin/env bash
# Builds the programs, copies the sample BBS to a scratch folder and starts
# Travik in its main directory. The copy is drive C: (DOS_DRIVE_C), so the
# DOS paths stored in the sample's SFFAREA.DAT lead into it; the sample in
# the repository is never changed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
"$repo/scripts/install_deps.sh" build
# Only the programs: the tests and benchmarks (and their libraries) stay out
# until scripts/run_tests.sh turns them on in the same build/.
cmake -S "$repo" -B "$repo/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=OFF -DTRAVIK_BENCH=OFF >/dev/null
cmake --build "$repo/build" --target travik ordalyn >/dev/null

bbs="$(mktemp -d /tmp/travik-sample.XXXXXX)"
cp -a "$repo/sample/." "$bbs/"
echo "Sample BBS copied to $bbs (drive C:); starting Travik in C:\\BBS."
cd "$bbs/BBS"
status=0
DOS_DRIVE_C="$bbs" "$repo/build/travik" || status=$?
echo "Travik ended with exit code $status. The BBS copy stays in $bbs;"
echo "sort its listings with: (cd $bbs/BBS && DOS_DRIVE_C=$bbs $repo/build/ordalyn)"
exit "$status"
