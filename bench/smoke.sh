#!/usr/bin/env bash
# The benchmarks' quick check (a few seconds, part of .ci/run): the
# reference programs do the same job as the programs. reference_sort and
# ordalyn must write the same bytes for every order of the benchmark's
# listings and for a tree of many small areas, and reference_load must load
# a listing and draw its screen. Nothing is timed.
#
#   bench/smoke.sh [build-dir]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
work="$(mktemp -d /tmp/bench-smoke-XXXXXX)"
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target ordalyn make_bench_listing reference_sort \
  reference_load >/dev/null

check_tree() {  # name order entries areas
  "$build/make_bench_listing" "$work/$1" "$2" "$3" "$4"
  cp -r "$work/$1" "$work/$1-reference"
  (cd "$work/$1/BBS" && DOS_DRIVE_C="$work/$1" "$build/ordalyn" >/dev/null)
  local dirs
  mapfile -t dirs < <(find "$work/$1-reference" -mindepth 1 -maxdepth 1 \
    -type d ! -name BBS | sort)
  "$build/reference_sort" "${dirs[@]}"
  if ! diff -r "$work/$1" "$work/$1-reference" >/dev/null; then
    echo "smoke: ordalyn and reference_sort differ on the $1 tree" >&2
    exit 1
  fi
}

for order in random sorted reverse identical organpipe; do
  check_tree "$order" "$order" 20000 1
done
check_tree areas random 200 50

"$build/make_bench_listing" "$work/load" random 20000
"$build/reference_load" "$work/load/AREA/SFFILES.BBS" >/dev/null
echo "smoke: reference programs and programs agree"
