#!/bin/sh
# click_then_end_test.sh WINE PREPARED PROGRAM
# A program that ends right after its click sound (click-then-end.exe, as the
# launcher's buttons that end it do) ends with code 0 every time, 100 times in
# a row, under Wine in a copy of the PREPARED prefix. Wine's 32-bit player
# crashes the process (SIGSEGV) in a few such ends of a hundred unless the end
# waits for the player to let go of the sound.
set -eu
wine=$1 prepared=$2 program=$3
here=$(dirname "$0")
prefix="$prepared-copies/click-then-end"
mkdir -p "$prepared-copies"
trap '"$here/wine_prefix.sh" end "$wine" "$prefix"; rm -rf "$prefix"' EXIT
"$here/wine_prefix.sh" copy "$wine" "$prepared" "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
for run in $(seq 100); do
  status=0
  "$wine" "$program" 2> /dev/null || status=$?
  [ "$status" -eq 0 ] || { echo "run $run ended with status $status"; exit 1; }
done
echo "100 ends, each with code 0"
