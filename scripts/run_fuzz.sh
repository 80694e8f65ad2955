#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-fuzz/) and runs each for a bounded
# time over its seed corpus in fuzz/corpus/<target>/. New inputs go to a
# scratch directory, so the corpus in the repository stays as it is; a
# failing input is kept in build-fuzz/artifacts/ to reproduce it with
#   build-fuzz/<target> build-fuzz/artifacts/<file>
# FUZZ_SECONDS sets the time for all targets together (default 60);
# TRAVIK_WERROR=ON makes warnings errors.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(fuzz_listing_reader fuzz_listing_append fuzz_sort_listing fuzz_area_record
         fuzz_config_record fuzz_key_decoder fuzz_dos_path)
total_seconds=${FUZZ_SECONDS:-60}
per_target=$(( total_seconds / ${#targets[@]} ))
[ "$per_target" -ge 1 ] || per_target=1

# std::source_location needs clang 15 or later with this libstdc++.
compiler=""
for candidate in clang++-19 clang++-18 clang++-17 clang++-16 clang++-15; do
  if command -v "$candidate" >/dev/null; then compiler=$candidate; break; fi
done
if [ -z "$compiler" ]; then
  echo "run_fuzz: needs clang 15 or later (Debian: clang-16 libclang-rt-16-dev)" >&2
  exit 1
fi

CC=${compiler/clang++/clang} CXX=$compiler cmake -S . -B build-fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAVIK_FUZZ=ON -DTRAVIK_BENCH=OFF \
  ${TRAVIK_WERROR:+-DTRAVIK_WERROR=$TRAVIK_WERROR} \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
  >/dev/null
cmake --build build-fuzz --target "${targets[@]}" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/artifacts
status=0
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  if ! build-fuzz/"$target" -max_total_time="$per_target" -timeout=10 \
      -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ \
      "$work/$target" "fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
    echo "run_fuzz: $target found a failing input:" >&2
    grep -E "ERROR|SUMMARY|artifact|Test unit" "$work/$target.log" >&2 || tail -30 "$work/$target.log" >&2
    status=1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
  echo "RELIABILITY fuzz $target seconds=$per_target executions=${executions:-0}"
done
exit $status
