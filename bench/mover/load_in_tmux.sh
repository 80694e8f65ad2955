#!/usr/bin/env bash
# Travik's load as the user meets it: a fresh travik in a real terminal
# (tmux), timed from the Enter on the area list to the file list drawn,
# over a listing of ENTRIES entries (default 1,000,000). In the same run,
# interleaved, each a fresh process pinned to the same cores (CPUS):
#   - `cat listing > /dev/null`, the time to read the file;
#   - reference_load (bench/mover/reference_load.cc), the plainest fast load,
#     timed alone and in tmux from Enter to its first screen;
#   - `less listing` in tmux, from Enter to its first screen.
# Medians of the repetitions, the worst load/cat ratio, and travik's peak
# memory (VmHWM while its list is shown) against 1.5 x listing + 16 MB.
# The tmux figures include the polling of the pane (a capture every few
# milliseconds), the same for all three.
#
#   bench/mover/load_in_tmux.sh [build-dir] [repetitions]
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build-release}" && pwd)"
repetitions="${2:-9}"
entries="${ENTRIES:-1000000}"
cpus="${CPUS:-2,3}"
work="$(mktemp -d /tmp/travik-bench-XXXXXX)"
socket="$work/tmux"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
panes=0

cmake --build "$build" --target travik make_bench_listing reference_load >/dev/null
"$build/make_bench_listing" "$work/tree" random "$entries"
listing="$work/tree/AREA/SFFILES.BBS"
pin=(taskset -c "$cpus")

now() { date +%s%N; }
ms() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.1f\n", (e - s) / 1e6 }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
tm() { tmux -S "$socket" "$@"; }
shown() { tm capture-pane -p | grep -qF -- "$1"; }
wait_for() { until shown "$1"; do :; done; }

# Starts command in a fresh 80 x 25 pane and waits for text.
# Each pane has a tmux server of its own, so none waits for the last one to
# go.
start_pane() {
  local text="$1"
  shift
  socket="$work/tmux$((panes += 1))"
  tm -f /dev/null new-session -d -x 80 -y 25 -c "$work/tree/BBS" \
    -e "DOS_DRIVE_C=$work/tree" -e TERM=tmux-256color "$@"
  wait_for "$text"
}

# Milliseconds from Enter to text drawn in the pane; then the pane ends.
enter_until() {
  local start end
  start=$(now)
  tm send-keys Enter
  wait_for "$1"
  end=$(now)
  if [[ -n "${2:-}" ]]; then
    grep VmHWM "/proc/$(tm list-panes -F '#{pane_pid}')/status" | awk '{ print $2 }' >"$2"
  fi
  tm kill-server
  ms "$start" "$end"
}

fresh() {
  local start end
  start=$(now)
  "${pin[@]}" "$@" >/dev/null
  end=$(now)
  ms "$start" "$end"
}

travik=() reference_tmux=() less_tmux=() cat_runs=() reference_runs=() peaks=()
for ((r = 0; r < repetitions; r++)); do
  cat_runs+=("$(fresh cat "$listing")")
  reference_runs+=("$(fresh "$build/reference_load" "$listing")")
  start_pane "Press ENTER" "${pin[@]}" "$build/travik"
  tm send-keys Enter
  wait_for "Area AREA"
  travik+=("$(enter_until "Mark the file(s)" "$work/peak")")
  peaks+=("$(cat "$work/peak")")
  start_pane ready "${pin[@]}" "$build/reference_load" --wait "$listing"
  reference_tmux+=("$(enter_until "Mark the file(s)")")
  start_pane ready sh -c "echo ready; read x; exec ${pin[*]} less '$listing'"
  less_tmux+=("$(enter_until "The biggest file area")")
done

med() { printf '%s\n' "$@" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
travik_ms=$(med "${travik[@]}")
cat_ms=$(med "${cat_runs[@]}")
worst=$(for ((r = 0; r < repetitions; r++)); do
  ratio "${travik[r]}" "${cat_runs[r]}"
  echo
done | sort -g | tail -1)
size_bytes=$(stat -c %s "$listing")

echo "listing: $entries entries, $size_bytes bytes; $repetitions repetitions, pinned to $cpus, medians"
echo "travik, Enter to file list (tmux)   ${travik_ms} ms   runs: ${travik[*]}"
echo "cat listing > /dev/null             ${cat_ms} ms   travik/cat = $(ratio "$travik_ms" "$cat_ms") (goal <= 4), worst run $worst (goal <= 8)"
echo "reference_load alone                $(med "${reference_runs[@]}") ms"
echo "reference_load, Enter to list (tmux) $(med "${reference_tmux[@]}") ms   travik/reference = $(ratio "$travik_ms" "$(med "${reference_tmux[@]}")") (goal <= 1.2)"
echo "less, Enter to first screen (tmux)  $(med "${less_tmux[@]}") ms   travik/less = $(ratio "$travik_ms" "$(med "${less_tmux[@]}")")"
echo "travik peak memory                  $(med "${peaks[@]}") KB   limit 1.5 x listing + 16 MB = $(awk -v s="$size_bytes" 'BEGIN { printf "%d", (1.5 * s + 16 * 1048576) / 1024 }') KB"
