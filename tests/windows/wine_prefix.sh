#!/bin/sh
# wine_prefix.sh create|end WINE PREFIX
# wine_prefix.sh copy WINE PREPARED PREFIX
# create: a fresh Wine prefix for this test run (the old one is removed). WINE
#   decides which Windows it is: /usr/lib/wine/wine makes 32-bit Windows
#   (WINEARCH=win32), wine64 makes 64-bit Windows, which runs the 32-bit
#   programs under WoW64. The user's folders that Wine links to this
#   machine's home (Desktop, Documents...) become folders of the prefix, so
#   that what a program puts there stays in the prefix and every copy has its own.
# copy: PREFIX becomes a prefix of its own made from the PREPARED one (made by
#   create), so that a program changes only its own registry and has its own
#   wineserver. The files are hard links, which Wine only reads, except the
#   registry files, which wineserver rewrites in place: those are copied.
# end: ends the prefix's wineserver and every program still running in it,
#   and returns once the server is gone.
set -eu
action=$1 wine=$2 prefix=$3
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
server="$(dirname "$wine")/wineserver"
case "$action" in
  create)
    case "${wine##*/}" in
      wine64) architecture=win64 ;;
      *) architecture=win32 ;;
    esac
    [ -d "$prefix" ] && "$server" -k 2>/dev/null || true
    rm -rf "$prefix"
    WINEARCH=$architecture "$wine" wineboot -i > /dev/null 2>&1
    # wineboot returns before the prefix is written out: wait for its server.
    "$server" -w
    grep -qx "#arch=$architecture" "$prefix/system.reg"
    find "$prefix/drive_c/users" -type l | while read -r link; do
      rm "$link"
      mkdir "$link"
    done
    ;;
  copy)
    prepared=$prefix prefix=$4
    export WINEPREFIX="$prefix"
    [ -d "$prefix" ] && "$server" -k 2>/dev/null || true
    rm -rf "$prefix"
    test -f "$prepared/system.reg"
    cp -al "$prepared" "$prefix"
    for registry in "$prepared"/*.reg; do
      cp --remove-destination "$registry" "$prefix/${registry##*/}"
    done
    ;;
  end)
    # -k gives up waiting after two seconds and leaves the server to its
    # last signal: wait until it has let go of the prefix, so that the next
    # program starts its own server instead of meeting the one that ends.
    "$server" -k 2>/dev/null || true
    "$server" -w 2>/dev/null || true
    ;;
esac
