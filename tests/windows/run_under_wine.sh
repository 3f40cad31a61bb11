#!/bin/sh
# run_under_wine.sh PREFIX FAULT_SERVER PROGRAM [ARGUMENTS...]
# Runs a Windows test program under Wine in the test run's prefix, with the
# Linux fault server listening on loopback for it (BRV_FAULT_BASE), serving
# the folder BRV_FAULT_FILES as its mirror and planting links in the prefix.
set -eu
prefix=$1 fault=$2
shift 2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/in"
mkdir "$work/files"
# The server ends when its standard input closes: it holds the pipe's reading end.
"$fault" --files "$work/files" --plant-root "$prefix" < "$work/in" > "$work/port" &
server=$!
exec 3> "$work/in"
i=0
while ! grep -q '^PORT ' "$work/port" 2>/dev/null; do
  i=$((i + 1))
  [ "$i" -le 100 ] || { echo "the fault server did not start" >&2; exit 1; }
  sleep 0.05
done
export BRV_FAULT_BASE="http://127.0.0.1:$(sed -n 's/^PORT //p' "$work/port")"
# The mirror folder as Wine sees it (drive Z: is the machine's "/").
export BRV_FAULT_FILES="Z:$work/files"
status=0
"${BRV_WINE:-/usr/lib/wine/wine64}" "$@" || status=$?
exit "$status"
