#!/usr/bin/env bash
# Fails when a tracked .cc or .h file differs from what clang-format makes of
# it with the tree's .clang-format (Debian 12's clang-format 14); prints the
# places. To format: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cc' '*.h' | xargs -0 clang-format --dry-run --Werror
