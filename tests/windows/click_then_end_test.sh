#!/bin/sh
# click_then_end_test.sh WINE PREPARED PROGRAM
# A program that ends right after its click sound (click-then-end.exe, as the
# launcher's buttons that end it do) never crashes at its end, 250 times in a
# row, under Wine in a copy of the PREPARED prefix. Wine's 32-bit player
# crashes the process (SIGSEGV, status 139) in about one such end of a
# hundred on a machine that is not busy, unless the end waits for the player
# to let go of the sound; 250 ends show that crash 19 times in 20.
# Status 137 (SIGKILL) is no crash: the wineserver sends it to a process that
# has ended as Windows sees it but whose Linux side has not gone half a second
# later. On a busy machine that happens now and then: glibc's exit waits for
# the loader's lock, which a thread that Wine stopped at the end still held.
set -eu
wine=$1 prepared=$2 program=$3
runs=250
here=$(dirname "$0")
prefix="$prepared-copies/click-then-end"
mkdir -p "$prepared-copies"
trap '"$here/wine_prefix.sh" end "$wine" "$prefix"; rm -rf "$prefix"' EXIT
"$here/wine_prefix.sh" copy "$wine" "$prepared" "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
ended=0 cutShort=0
for run in $(seq "$runs"); do
  status=0
  "$wine" "$program" 2> /dev/null || status=$?
  case "$status" in
    0) ended=$((ended + 1)) ;;
    137) cutShort=$((cutShort + 1)) ;;
    *) echo "run $run ended with status $status"; exit 1 ;;
  esac
done
echo "$runs ends: $ended with code 0, $cutShort cut short by the wineserver, none crashed"
