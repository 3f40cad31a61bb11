#!/usr/bin/env bash
# bench/window_start_bench.sh BUILD BUILD-WINDOWS [RUNS]
# The Windows delivery in figures: the size of brindlevale.exe as players get
# it (stripped, as scripts/build-windows packs it) and of its installer, and
# the time from starting the launcher to its window on the screen, the Linux
# build (BUILD/src/launcher/brindlevale) against the Windows build under Wine
# (BUILD-WINDOWS's brindlevale.exe), in the same run on one Xvfb display.
# Both are started RUNS times (default 5), in turn, each with an empty data
# folder; the window counts when it is mapped at its size of 854 x 480 (both
# are watched the same way, with xdotool every 10 ms). Wine's first start in a
# new prefix is shown apart (it starts the wineserver and its services); the
# wineserver then stays up, as on a player's machine Windows does.
set -euo pipefail
build=$(realpath "$1") windows_build=$(realpath "$2") runs=${3:-5}
repo=$(cd "$(dirname "$0")/.." && pwd)
linux=$build/src/launcher/brindlevale
exe=$(find "$windows_build" -name brindlevale.exe -not -path '*/CMakeFiles/*' | head -n 1)
[ -x "$linux" ] && [ -n "$exe" ] || { echo "build the launcher in $build and brindlevale.exe in $windows_build first"; exit 1; }
wine=${BRV_WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver
work=$(mktemp -d)
xvfb="" started=""
finish() {
  [ -z "$started" ] || kill "$started" 2> /dev/null || true
  WINEPREFIX=$work/prefix timeout 20 "$wineserver" -k 2> /dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2> /dev/null || true
  rm -rf "$work"
}
trap finish EXIT

echo "== sizes"
"$repo/scripts/build-windows" --host-build "$build" --program "$exe" --out "$work/dist" > /dev/null
for file in brindlevale.exe brindlevale-setup.exe brindlevale.zip; do
  printf '  %-22s %9d bytes (%s)\n' "$file" "$(stat -c %s "$work/dist/$file")" \
    "$(stat -c %s "$work/dist/$file" | numfmt --to=iec-i --suffix=B)"
done

for display in $(seq 200 260); do
  [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$display"
for _ in $(seq 100); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

# Milliseconds from now until a visible 854 x 480 window of class CLASS is
# mapped; the program is started by the command given.
time_to_window() {
  local class=$1
  shift
  local begin window="" end
  begin=$(date +%s%N)
  "$@" > /dev/null 2>&1 &
  started=$!
  for _ in $(seq 6000); do
    for window in $(xdotool search --onlyvisible --class "$class" 2> /dev/null); do
      xdotool getwindowgeometry "$window" 2> /dev/null | grep -q 'Geometry: 854x480' && break 2
    done
    sleep 0.01
  done
  end=$(date +%s%N)
  kill "$started" 2> /dev/null || true
  wait "$started" 2> /dev/null || true
  started=""
  # The next start must not find this one still there (one launcher per user).
  for _ in $(seq 500); do
    xdotool search --onlyvisible --class "$class" > /dev/null 2>&1 || break
    sleep 0.01
  done
  echo $(((end - begin) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
HOME=$work/wine-home "$wine" wineboot -i > /dev/null 2>&1
"$wineserver" -w
echo "== start to window (ms)"
fresh() { rm -rf "$work/home" "$WINEPREFIX/drive_c/users/"*/AppData/Roaming/.brindlevale; mkdir -p "$work/home"; }
fresh
echo "  Windows under Wine, first start in the prefix: $(HOME=$work/wine-home time_to_window brindlevale.exe "$wine" "$exe")"
"$wineserver" -p || true  # keep the wineserver up between the starts below
linux_times=() windows_times=()
for run in $(seq "$runs"); do
  fresh
  linux_times+=("$(HOME=$work/home time_to_window TfrmBrindlevaleLauncher "$linux")")
  fresh
  windows_times+=("$(HOME=$work/wine-home time_to_window brindlevale.exe "$wine" "$exe")")
  echo "  run $run: Linux ${linux_times[-1]}, Windows under Wine ${windows_times[-1]}"
done
linux_median=$(printf '%s\n' "${linux_times[@]}" | median)
windows_median=$(printf '%s\n' "${windows_times[@]}" | median)
echo "  median: Linux $linux_median, Windows under Wine $windows_median" \
  "(ratio Windows / Linux $(awk -v w="$windows_median" -v l="$linux_median" 'BEGIN { printf "%.2f", w / l }'))"
