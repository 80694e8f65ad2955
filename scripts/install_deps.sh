#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are
# missing. Idempotent: does nothing when everything is there. Needs root (or
# sudo) only when something has to be installed.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang-16 libclang-rt-16-dev
  libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev
  tmux time fiu-utils clang-format strace
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
