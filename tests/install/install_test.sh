#!/usr/bin/env bash
# cmake --install puts the launcher, its desktop entry and its icons where the
# desktop finds them, and the entry is valid.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
test -x "$prefix/bin/brindlevale"
entry="$prefix/share/applications/brindlevale.desktop"
test -f "$entry"
desktop-file-validate "$entry"
grep -qx 'StartupWMClass=TfrmBrindlevaleLauncher' "$entry"
grep -qx 'Name\[ru\]=Лаунчер Brindlevale' "$entry"
grep -qx 'Exec=brindlevale' "$entry"
for size in 48 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/brindlevale.png"
  test -f "$icon"
  # A PNG of the folder's size: width and height, big-endian, at bytes 16..23.
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
  [ $(( (w0 << 24) | (w1 << 16) | (w2 << 8) | w3 )) -eq "$size" ]
  [ $(( (h0 << 24) | (h1 << 16) | (h2 << 8) | h3 )) -eq "$size" ]
done
echo "installed and valid"
