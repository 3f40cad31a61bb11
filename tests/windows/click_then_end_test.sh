#!/bin/sh
# click_then_end_test.sh WINE PREPARED PROGRAM
# A program that ends right after its click sound (click-then-end.exe, as the
# launcher's buttons that end it do) ends with code 0 every time, 250 times
# in a row, under Wine in a copy of the PREPARED prefix. Two faults show here:
# Wine's 32-bit player crashes the process (SIGSEGV, status 139) in about one
# such end of a hundred on a machine that is not busy, unless the end waits
# for the player to let go of the sound; and on a busy machine an end through
# the C library's exit hangs now and then until the wineserver kills the
# process (SIGKILL, status 137), unless the process ends itself at once. 250
# ends show the crash 19 times in 20.
set -eu
wine=$1 prepared=$2 program=$3
runs=250
here=$(dirname "$0")
prefix="$prepared-copies/click-then-end"
mkdir -p "$prepared-copies"
trap '"$here/wine_prefix.sh" end "$wine" "$prefix"; rm -rf "$prefix"' EXIT
"$here/wine_prefix.sh" copy "$wine" "$prepared" "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
for run in $(seq "$runs"); do
  status=0
  "$wine" "$program" 2> /dev/null || status=$?
  [ "$status" -eq 0 ] || { echo "run $run ended with status $status"; exit 1; }
done
echo "$runs ends, each with code 0"
