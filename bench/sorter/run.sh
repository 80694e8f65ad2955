#!/usr/bin/env bash
# The sorter benchmark: ordalyn sorting a listing of 1,000,000 entries,
# against `LC_ALL=C sort` of the same file and `cat` of it (the floor), in
# one run, medians of several repetitions; its peak memory; and the
# adversarial orders against the random one.
#
#   bench/sorter/run.sh [build-dir] [repetitions] [work-dir]
#
# The work directory (default: a fresh one under /tmp) must have room for a
# few copies of the listing (about 70 MB each).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
repetitions="${2:-5}"
if [[ -n "${3:-}" ]]; then
  work="$3"
  mkdir -p "$work"
else
  work="$(mktemp -d /tmp/ordalyn-bench-XXXXXX)"
  trap 'rm -rf "$work"' EXIT
fi
entries="${ENTRIES:-1000000}"

cmake --build "$build" --target ordalyn make_bench_listing >/dev/null
ordalyn="$build/ordalyn"
generator="$build/make_bench_listing"

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Seconds for one ordalyn run on a fresh copy of the pristine tree of $1;
# the peak memory of the run goes to $work/peak_kb.
time_ordalyn() {
  local pristine="$work/pristine-$1" tree="$work/run"
  rm -rf "$tree"
  cp -r "$pristine" "$tree"
  sync
  local start end
  start=$(now)
  (cd "$tree/BBS" && DOS_DRIVE_C="$tree" /usr/bin/time -f '%M' -o "$work/peak_kb" \
     "$ordalyn" >/dev/null)
  end=$(now)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

time_command() {
  local start end
  start=$(now)
  "$@"
  end=$(now)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

for order in random sorted reverse identical organpipe; do
  rm -rf "$work/pristine-$order"
  "$generator" "$work/pristine-$order" "$order" "$entries"
done
listing="$work/pristine-random/AREA/SFFILES.BBS"
size_bytes=$(stat -c %s "$listing")

declare -A ordalyn_s peak_kb
sort_runs=() cat_runs=()
for ((r = 0; r < repetitions; r++)); do
  for order in random sorted reverse identical organpipe; do
    ordalyn_s[$order]+="$(time_ordalyn "$order") "
    peak_kb[$order]+="$(cat "$work/peak_kb") "
  done
  sort_runs+=("$(time_command env LC_ALL=C sort -o "$work/sorted.out" "$listing")")
  cat_runs+=("$(time_command sh -c "cat '$listing' > '$work/cat.out'")")
done

med() { tr ' ' '\n' <<<"$1" | grep . | median; }
random_s=$(med "${ordalyn_s[random]}")
sort_s=$(printf '%s\n' "${sort_runs[@]}" | median)
cat_s=$(printf '%s\n' "${cat_runs[@]}" | median)
peak=$(med "${peak_kb[random]}")
limit_kb=$(awk -v s="$size_bytes" 'BEGIN { printf "%d", (1.5 * s + 16 * 1048576) / 1024 }')

echo "machine: $(nproc) cores; listing: $entries entries, $size_bytes bytes; $repetitions repetitions, medians"
echo "work directory: $work ($(df -T "$work" | awk 'NR == 2 { print $2 }'))"
printf 'ordalyn (random order)   %8.3f s\n' "$random_s"
printf 'LC_ALL=C sort            %8.3f s   ordalyn/sort = %s (goal <= 1.0)\n' "$sort_s" "$(ratio "$random_s" "$sort_s")"
printf 'cat                      %8.3f s   ordalyn/cat  = %s (goal <= 4)\n' "$cat_s" "$(ratio "$random_s" "$cat_s")"
printf 'peak memory              %8d KB  limit 1.5 x listing + 16 MB = %d KB (%s of it)\n' \
  "$peak" "$limit_kb" "$(ratio "$peak" "$limit_kb")"
for order in sorted reverse identical organpipe; do
  order_s=$(med "${ordalyn_s[$order]}")
  printf '%-24s %8.3f s   /random = %s (goal <= 1.5), peak %d KB\n' \
    "ordalyn ($order)" "$order_s" "$(ratio "$order_s" "$random_s")" "$(med "${peak_kb[$order]}")"
done
rm -rf "$work/run" "$work/sorted.out" "$work/cat.out"
