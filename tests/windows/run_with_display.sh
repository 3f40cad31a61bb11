#!/bin/sh
# run_with_display.sh COMMAND [ARGUMENTS...]
# Runs the command with DISPLAY set to an X display of its own (Xvfb on a
# display number it picks itself), for test programs that show windows.
set -eu
work=$(mktemp -d)
xvfb=""
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
i=0
while [ ! -s "$work/display" ]; do
  i=$((i + 1))
  [ "$i" -le 200 ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
status=0
"$@" || status=$?
exit "$status"
