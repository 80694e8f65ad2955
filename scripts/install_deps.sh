#!/usr/bin/env bash
# Installs the Debian packages that are missing, and nothing when all are
# there. Needs root (or sudo) only when something has to be installed.
#   scripts/install_deps.sh build   what building and running the programs needs
#   scripts/install_deps.sh tests   that, and what the tests, benchmarks,
#                                   fuzz targets and package checks need
set -euo pipefail

build_packages=(cmake ninja-build g++ libncurses-dev)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  tmux time fiu-utils strace   # the terminal and fault-injection tests
  clang-16 libclang-rt-16-dev  # the fuzz targets
  clang-format                 # the format check
  groff-base dpkg-dev          # the manual pages' lint, the package's dependencies
)

case "${1:-tests}" in
  build) packages=("${build_packages[@]}") ;;
  tests) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [build | tests]" >&2; exit 2 ;;
esac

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
