#!/usr/bin/env bash
# What a sysop installs: `cmake --install` into a scratch prefix, the Debian
# package built by CPack and listed, and the manual pages read by groff with
# every warning on. Usage: install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
scratch="$(mktemp -d /tmp/travik-install.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

expect_files() {  # DIR FILE...: each FILE is there under DIR
  local dir="$1"; shift
  for file in "$@"; do
    [ -e "$dir/$file" ] || { echo "missing: $dir/$file" >&2; exit 1; }
  done
}

installed=(bin/travik bin/ordalyn share/man/man1/travik.1 share/man/man1/ordalyn.1)

# 1. cmake --install puts both programs and both pages under the prefix.
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
expect_files "$scratch/prefix" "${installed[@]}"
"$scratch/prefix/bin/ordalyn" --version | grep -q '^Ordalyn [0-9]'
"$scratch/prefix/bin/travik" --version | grep -q '^Travik [0-9]'

# 2. The pages: no warning from groff, and no version left unfilled.
for page in "$scratch"/prefix/share/man/man1/*.1; do
  warnings="$(groff -ww -z -man "$page" 2>&1)"
  [ -z "$warnings" ] || { echo "$page: $warnings" >&2; exit 1; }
  ! grep -q '@PROJECT_VERSION@' "$page"
done

# 3. The Debian package: built by CPack, holding the same files under /usr.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
deb=("$scratch"/package/travik-ordalyn_*.deb)
[ -f "${deb[0]}" ] || { echo "no .deb in $scratch/package" >&2; exit 1; }
listing="$(dpkg-deb -c "${deb[0]}")"
for file in "${installed[@]}"; do
  grep -q " \./usr/$file\$" <<<"$listing" || {
    echo "the package lacks /usr/$file:" >&2; echo "$listing" >&2; exit 1; }
done
dpkg-deb -f "${deb[0]}" Depends | grep -q 'libc6'
echo "installed, packaged and linted: ${installed[*]}"
