#!/usr/bin/env bash
# The sorter benchmark, every figure against a baseline of the same run:
#   - ordalyn on a listing of 1,000,000 random entries against its peer
#     `LC_ALL=C sort -o`, against `cat < in | cat > out` (read and write) and
#     `cat in > /dev/null` (read only), and against reference_sort, the same
#     durable job done the plainest fast way (bench/sorter/reference_sort.cc);
#   - ordalyn against sort for every order (sorted, reverse, identical,
#     organ-pipe) and for every size (SIZES);
#   - many small areas: AREAS areas of AREA_ENTRIES entries already sorted,
#     against the same tree shuffled, and against reference_sort on it;
#   - peak memory against the limit of 1.5 x listing + 16 MB.
# Every run starts from a fresh copy of its tree and every baseline writes a
# new file (both removed and made untimed before the run, then `sync`); all
# commands run pinned to the same cores (CPUS, for taskset), the measures
# interleaved within each repetition; medians of the repetitions.
#
#   bench/sorter/run.sh [build-dir] [repetitions] [work-dir]
#
# The work directory (default: a fresh one under /tmp) needs room for a few
# copies of the largest listing (about 350 MB each at 5,000,000 entries).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build-release}" && pwd)"
repetitions="${2:-5}"
if [[ -n "${3:-}" ]]; then
  work="$3"
  mkdir -p "$work"
else
  work="$(mktemp -d /tmp/ordalyn-bench-XXXXXX)"
  trap 'rm -rf "$work"' EXIT
fi
entries="${ENTRIES:-1000000}"
sizes="${SIZES:-10000 100000 5000000}"
areas="${AREAS:-1000}"
area_entries="${AREA_ENTRIES:-1000}"
cpus="${CPUS:-2,3}"

cmake --build "$build" --target ordalyn make_bench_listing reference_sort >/dev/null
ordalyn="$build/ordalyn"
reference="$build/reference_sort"
generator="$build/make_bench_listing"
pin=(taskset -c "$cpus")

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
med() { tr ' ' '\n' <<<"$1" | grep . | median; }

# Seconds taken by the command, its output thrown away; its peak memory
# (KB) goes to $work/peak_kb.
timed() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/peak_kb" "${pin[@]}" "$@" >/dev/null
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }'
}

# A fresh copy of pristine tree $1 at $work/run, untimed.
fresh_tree() {
  rm -rf "$work/run"
  cp -r "$work/pristine-$1" "$work/run"
  sync
}

# Area directories of the tree at $work/run, for reference_sort.
area_dirs() { find "$work/run" -mindepth 1 -maxdepth 1 -type d ! -name BBS | sort; }

run_ordalyn() {
  fresh_tree "$1"
  (cd "$work/run/BBS" && DOS_DRIVE_C="$work/run" timed "$ordalyn")
}

run_reference() {
  fresh_tree "$1"
  local dirs
  mapfile -t dirs < <(area_dirs)
  timed "$reference" "${dirs[@]}"
}

# A baseline over the listing of tree $1, writing the new file $work/out.
run_baseline() {
  local listing="$work/pristine-$1/AREA/SFFILES.BBS" what="$2"
  rm -f "$work/out"
  sync
  case "$what" in
    sort) timed env LC_ALL=C sort -o "$work/out" "$listing" ;;
    catcat) timed sh -c "cat < '$listing' | cat > '$work/out'" ;;
    catnull) timed sh -c "cat '$listing' > /dev/null" ;;
  esac
}

make_tree() {  # name order entries [areas]
  rm -rf "$work/pristine-$1"
  "$generator" "$work/pristine-$1" "$2" "$3" "${4:-1}"
}

for order in random sorted reverse identical organpipe; do
  make_tree "$order" "$order" "$entries"
done
for size in $sizes; do make_tree "size$size" random "$size"; done
make_tree small-sorted sorted "$area_entries" "$areas"
make_tree small-shuffled random "$area_entries" "$areas"
size_bytes=$(stat -c %s "$work/pristine-random/AREA/SFFILES.BBS")

declare -A runs peaks
note() { runs[$1]+="$2 "; peaks[$1]+="$(cat "$work/peak_kb") "; }
for ((r = 0; r < repetitions; r++)); do
  note ordalyn "$(run_ordalyn random)"
  note reference "$(run_reference random)"
  note sort "$(run_baseline random sort)"
  note catcat "$(run_baseline random catcat)"
  note catnull "$(run_baseline random catnull)"
  for order in sorted reverse identical organpipe; do
    note "ordalyn-$order" "$(run_ordalyn "$order")"
    note "sort-$order" "$(run_baseline "$order" sort)"
  done
  for size in $sizes; do
    note "ordalyn-size$size" "$(run_ordalyn "size$size")"
    note "sort-size$size" "$(run_baseline "size$size" sort)"
  done
  note small-sorted "$(run_ordalyn small-sorted)"
  note small-shuffled "$(run_ordalyn small-shuffled)"
  note small-reference "$(run_reference small-shuffled)"
done

m() { med "${runs[$1]}"; }
limit_kb() { awk -v s="$1" 'BEGIN { printf "%d", (1.5 * s + 16 * 1048576) / 1024 }'; }
line() { printf '%-34s %8.3f s  %s\n' "$1" "$2" "$3"; }

echo "machine: $(nproc) cores, pinned to $cpus; $repetitions repetitions, interleaved, medians"
echo "work directory: $work ($(df -T "$work" | awk 'NR == 2 { print $2 }'))"
echo "listing: $entries random entries, $size_bytes bytes"
line "ordalyn" "$(m ordalyn)" ""
line "reference_sort" "$(m reference)" "ordalyn/reference = $(ratio "$(m ordalyn)" "$(m reference)")"
line "LC_ALL=C sort -o new" "$(m sort)" "ordalyn/sort = $(ratio "$(m ordalyn)" "$(m sort)") (goal <= 0.45)"
line "cat < in | cat > new" "$(m catcat)" "ordalyn/cat|cat = $(ratio "$(m ordalyn)" "$(m catcat)") (goal <= 3.0)"
line "cat in > /dev/null" "$(m catnull)" "ordalyn/cat = $(ratio "$(m ordalyn)" "$(m catnull)")"
echo "peak memory: ordalyn $(med "${peaks[ordalyn]}") KB, reference $(med "${peaks[reference]}") KB," \
  "limit 1.5 x listing + 16 MB = $(limit_kb "$size_bytes") KB"
for order in sorted reverse identical organpipe; do
  line "ordalyn ($order)" "$(m "ordalyn-$order")" \
    "/sort = $(ratio "$(m "ordalyn-$order")" "$(m "sort-$order")") (goal <= 1), sort $(m "sort-$order") s"
done
for size in $sizes; do
  bytes=$(stat -c %s "$work/pristine-size$size/AREA/SFFILES.BBS")
  line "ordalyn ($size entries)" "$(m "ordalyn-size$size")" \
    "/sort = $(ratio "$(m "ordalyn-size$size")" "$(m "sort-size$size")") (goal <= 1), sort $(m "sort-size$size") s, peak $(med "${peaks[ordalyn-size$size]}") KB of $(limit_kb "$bytes") KB"
done
line "$areas sorted areas of $area_entries" "$(m small-sorted)" \
  "sorted/shuffled = $(ratio "$(m small-sorted)" "$(m small-shuffled)") (goal <= 0.3)"
line "$areas shuffled areas of $area_entries" "$(m small-shuffled)" \
  "per area $(awk -v t="$(m small-shuffled)" -v n="$areas" 'BEGIN { printf "%.2f", 1000 * t / n }') ms"
line "reference_sort, the shuffled areas" "$(m small-reference)" \
  "ordalyn/reference = $(ratio "$(m small-shuffled)" "$(m small-reference)") (goal <= 1.5)"
rm -rf "$work/run" "$work/out"
