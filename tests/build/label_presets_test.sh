#!/usr/bin/env bash
# Every label of the tests in BUILD_FOLDER names a test preset of
# CMakePresets.json in SOURCE_FOLDER.
#
# usage: label_presets_test.sh SOURCE_FOLDER BUILD_FOLDER
set -euo pipefail
source=$1
build=$2
labels=$(ctest --test-dir "$build" --print-labels | sed -n 's/^  *\([^ ]*\)$/\1/p')
[ -n "$labels" ] || { echo "the build's tests have no labels" >&2; exit 1; }
presets=$(cd "$source" && ctest --list-presets | sed -n 's/^  *"\([^"]*\)".*/\1/p')
missing=0
for label in $labels; do
  grep -qx "$label" <<< "$presets" || { echo "no test preset for the label $label" >&2; missing=1; }
done
exit "$missing"
