#!/bin/sh
# wine_prefix.sh create|end WINE PREFIX
# create: a fresh Wine prefix for this test run (the old one is removed).
# end: ends the prefix's wineserver and every program still running in it.
set -eu
action=$1 wine=$2 prefix=$3
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
server="$(dirname "$wine")/wineserver"
case "$action" in
  create)
    [ -d "$prefix" ] && "$server" -k 2>/dev/null || true
    rm -rf "$prefix"
    "$wine" wineboot -i > /dev/null 2>&1
    # wineboot returns before the prefix is written out: wait for its server.
    "$server" -w
    test -f "$prefix/system.reg"
    ;;
  end)
    "$server" -k 2>/dev/null || true
    ;;
esac
