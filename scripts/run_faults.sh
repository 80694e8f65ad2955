#!/usr/bin/env bash
# Runs the reliability tests over the real programs and prints their
# figures: every file operation failed in turn with EIO, ENOSPC and EACCES
# (Ordalyn on a sample BBS, the scripted Travik moving within a file system
# and across two), Ctrl-Break at random moments (Ordalyn, and the real
# Travik in tmux), and the hostile trees. Builds into BUILD_DIR (default
# build/, as the README's test command does). Exits non-zero when any run
# broke an invariant.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target reliability_sorter_test reliability_mover_test \
  reliability_terminal_test >/dev/null

status=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for test in reliability_sorter_test reliability_mover_test reliability_terminal_test; do
  if ! "$build/$test" --gtest_brief=1 >"$log" 2>&1; then
    cat "$log" >&2
    status=1
  fi
  grep '^RELIABILITY' "$log" || true
  cases=$("$build/$test" --gtest_list_tests --gtest_filter='Trees*' | grep -c '^  ' || true)
  [ "$cases" -eq 0 ] || echo "RELIABILITY hostile ${test#reliability_} trees=$cases"
done
exit $status
