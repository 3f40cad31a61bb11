#!/usr/bin/env bash
# Every preset that README.md names is a preset of CMakePresets.json: a
# workflow preset after "cmake --workflow", a configure, build or test
# preset elsewhere.
#
# usage: readme_presets_test.sh SOURCE_FOLDER
set -euo pipefail
cd "$1"
names() { cmake --list-presets="$1" | sed -n 's/^  *"\([^"]*\)".*/\1/p'; }
workflows=$(names workflow)
others=$(names all)
missing=0
check() {
  local kind=$1 known=$2 name
  while read -r name; do
    [ -n "$name" ] || continue
    grep -qx "$name" <<< "$known" || { echo "README.md names the $kind preset $name, which CMakePresets.json lacks" >&2; missing=1; }
  done
}
check workflow "$workflows" < <(grep -o -- '--workflow --preset [a-z0-9-]*' README.md | awk '{print $3}')
check other "$others" < <(grep -v -- '--workflow' README.md | grep -o -- '--preset [a-z0-9-]*' | awk '{print $2}')
[ -n "$(grep -o -- '--workflow --preset [a-z]' README.md)" ] || { echo "README.md names no workflow preset" >&2; missing=1; }
exit "$missing"
