#!/usr/bin/env bash
# Builds the Debian package from build/, installs it with dpkg, runs both
# installed programs and reads both manual pages, removes the package again
# and checks that nothing of it is left. Needs root; CI runs it on its fresh
# machine (about 5 s).
set -euo pipefail
cd "$(dirname "$0")/.."
scratch="$(mktemp -d /tmp/travik-package.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

cpack -G DEB --config build/CPackConfig.cmake -B "$scratch" >/dev/null
deb=("$scratch"/travik-ordalyn_*.deb)
files=(/usr/bin/travik /usr/bin/ordalyn /usr/share/man/man1/travik.1
       /usr/share/man/man1/ordalyn.1)

dpkg -i "${deb[0]}" >/dev/null
for file in "${files[@]}"; do [ -e "$file" ] || { echo "not installed: $file" >&2; exit 1; }; done
/usr/bin/travik --version
/usr/bin/ordalyn --version
for page in travik ordalyn; do
  warnings="$(groff -ww -z -man "/usr/share/man/man1/$page.1" 2>&1)"
  [ -z "$warnings" ] || { echo "$page.1: $warnings" >&2; exit 1; }
done

dpkg -r travik-ordalyn >/dev/null
for file in "${files[@]}"; do [ ! -e "$file" ] || { echo "left behind: $file" >&2; exit 1; }; done
echo "the package installs and removes cleanly"
