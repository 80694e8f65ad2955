#!/usr/bin/env bash
# Runs the reliability tests over the real programs and prints their
# figures (lines starting with RELIABILITY, then the totals):
# - every file operation failed in turn with EIO, ENOSPC, EACCES and EINTR,
#   and a disk that fills at every write in turn: Ordalyn on a sample BBS,
#   the scripted Travik renaming within a file system, copying across two
#   and overwriting; console reads and writes of both; the real Travik in
#   tmux;
# - every syscall on the BBS tree failed at its k-th call by strace, with
#   EIO, ENOSPC, EACCES and EINTR: Ordalyn, the scripted Travik renaming,
#   copying across file systems and overwriting; at most STRACE_SWEEP_CALLS (default 24) calls per syscall,
#   spread from its first to its last (about a minute);
# - opens and reads failing at random under libfiu's fiu-run (seeded: the
#   seeds are printed, RELIABILITY_SEED=N replays);
# - a BBS node appending upload lines while Ordalyn sorts six areas and
#   while the scripted Travik runs a session: lines lost (about 15 s);
# - Ctrl-Break (SIGINT, SIGTERM, SIGHUP, SIGQUIT) at random moments;
# - hostile trees.
# Builds into BUILD_DIR (default build/, as the README's test command does).
# Exits non-zero when any run broke an invariant.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target reliability_sorter_test reliability_mover_test \
  reliability_terminal_test reliability_syscall_test reliability_concurrency_test \
  >/dev/null
export STRACE_SWEEP_CALLS=${STRACE_SWEEP_CALLS:-24}

status=0
log=$(mktemp)
figures=$(mktemp)
trap 'rm -f "$log" "$figures"' EXIT
for test in reliability_sorter_test reliability_mover_test reliability_terminal_test \
  reliability_syscall_test reliability_concurrency_test; do
  if ! "$build/$test" --gtest_brief=1 >"$log" 2>&1; then
    cat "$log" >&2
    status=1
  fi
  grep '^RELIABILITY' "$log" >>"$figures" || true
  cases=$("$build/$test" --gtest_list_tests --gtest_filter='Trees*' | grep -c '^  ' || true)
  [ "$cases" -eq 0 ] || echo "RELIABILITY hostile ${test#reliability_} trees=$cases" >>"$figures"
done
cat "$figures"
awk '
  /^RELIABILITY faults [^ ]*-syscalls/ { for (i = 1; i <= NF; i++) {
      if ($i ~ /^injected=/) { n = $i; sub("injected=", "", n); syscall_faults += n } } }
  /^RELIABILITY faults/ { for (i = 1; i <= NF; i++) {
      if ($i ~ /^injected=/) { sub("injected=", "", $i); injected += $i }
      if ($i ~ /^broken=/) { sub("broken=", "", $i); broken += $i } } }
  /^RELIABILITY (signals|libfiu)/ { for (i = 1; i <= NF; i++) {
      if ($i ~ /^sent=/) { sub("sent=", "", $i); signals += $i }
      if ($i ~ /^runs=/) { sub("runs=", "", $i); random_runs += $i } } }
  /^RELIABILITY hostile/ { for (i = 1; i <= NF; i++) {
      if ($i ~ /^trees=/) { sub("trees=", "", $i); trees += $i } } }
  /^RELIABILITY unlisted/ { for (i = 1; i <= NF; i++) {
      if ($i ~ /^unlisted=/) { sub("unlisted=", "", $i); unlisted += $i } } }
  /^RELIABILITY concurrent/ { for (i = 1; i <= NF; i++) {
      if ($i ~ /^lines_written=/) { sub("lines_written=", "", $i); node_lines += $i }
      if ($i ~ /^lines_lost=/) { sub("lines_lost=", "", $i); lines_lost += $i } } }
  END { printf "RELIABILITY total faults_injected=%d (syscall level %d) broken_invariants=%d files_unlisted=%d libfiu_runs=%d signals_sent=%d hostile_trees=%d node_lines=%d lines_lost=%d\n",
        injected, syscall_faults, broken, unlisted, random_runs, signals, trees, node_lines, lines_lost }' "$figures"
exit $status
