#!/usr/bin/env bash
# The Windows build under Wine against the Linux build, in one run on this
# machine, with the same program (bench/update_bench.cpp) built for both (the
# Windows one 32-bit, run as on 64-bit Windows, under WoW64):
#   - MD5 of one 256 MiB file (Md5OfFile, 64 KiB chunks), best of three;
#   - an update pass over 5,000 files of 4 KiB from nginx on loopback: the
#     fetch phase into empty folders (best of two) with one connection and
#     with update.connections = 8, and the check phase with every file
#     current (best of three).
# Prints each time and the ratio Linux / Windows (1.0: as fast as Linux).
# Usage: bench/windows_bench.sh LINUX-BENCH-BUILD WINDOWS-BENCH-BUILD
#   (both configured with -DBRINDLEVALE_BENCH=ON; the Windows one with
#   cmake/mingw-w64-i686.cmake; update_bench and brindlevale-tool built)
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$(realpath "$1")/bench/update_bench
windows=$(realpath "$2")/bench/update_bench.exe
tool=$(realpath "$1")/tools/brindlevale-tool
wine=/usr/lib/wine/wine64
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base="http://127.0.0.1:$port"
work=$(mktemp -d /tmp/brv-windows-bench.XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$wine" wineboot -i > /dev/null 2>&1

least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }
# The seconds an update_bench line reports ("... 1.234 s").
secs() { sed -n "s/.*$1 \([0-9.]*\) s.*/\1/p"; }
# The pass's time; stops the benchmark when the pass failed.
pass_time() { local line; line=$(tr -d '\r'); case "$line" in "pass ok"*) echo "$line" | secs fetches ;; *) echo "$line" >&2; exit 1 ;; esac; }

echo "MD5 of 256 MiB..."
head -c $((256 * 1024 * 1024)) /dev/urandom > "$work/big.bin"
md5_linux=9999 md5_windows=9999
for _ in 1 2 3; do
  md5_linux=$(least "$md5_linux" "$("$linux" md5 "$work/big.bin" | secs ':')")
  md5_windows=$(least "$md5_windows" "$("$wine" "$windows" md5 "Z:$work/big.bin" | tr -d '\r' | secs ':')")
done
rm -f "$work/big.bin"

echo "5,000 files of 4 KiB on nginx..."
data="$work/data"
mkdir -p "$data/files/rudida/mods" "$work/nginx/logs"
for i in $(seq -w 0 4999); do head -c 4096 /dev/urandom > "$data/files/rudida/mods/f$i.zip"; done
"$tool" publish --deployment deploy/default.deployment "$data" rudida > /dev/null
source bench/loopback_nginx.sh
brv_start_nginx "$work" "$data" "$port"

# The Windows data folder: the application-data folder pointed at a folder
# of this machine, as a redirected profile folder is.
"$wine" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
  /v AppData /t REG_EXPAND_SZ /d "Z:$work/windows" /f > /dev/null
pass_linux() { HOME="$work/linux" "$linux" pass deploy/default.deployment "$base" rudida "$@" | pass_time; }
pass_windows() { "$wine" "$windows" pass "Z:$PWD/deploy/default.deployment" "$base" rudida "$@" | pass_time; }
empty_folders() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1/.brindlevale/cache" "$work/$1/.brindlevale/rudida/mods"
  sync
}
declare -A fetch=([linux1]=9999 [windows1]=9999 [linux8]=9999 [windows8]=9999)
for _ in 1 2; do
  for connections in 1 8; do
    for side in linux windows; do
      empty_folders "$side"
      fetch[$side$connections]=$(least "${fetch[$side$connections]}" "$(pass_$side "$connections")")
    done
  done
done
check_linux=9999 check_windows=9999
for _ in 1 2 3; do
  check_linux=$(least "$check_linux" "$(pass_linux)")
  check_windows=$(least "$check_windows" "$(pass_windows)")
done

awk -v ml="$md5_linux" -v mw="$md5_windows" -v fl1="${fetch[linux1]}" -v fw1="${fetch[windows1]}" \
    -v fl8="${fetch[linux8]}" -v fw8="${fetch[windows8]}" -v cl="$check_linux" -v cw="$check_windows" 'BEGIN {
  printf "MD5 of 256 MiB: Linux %.3f s, Windows under Wine %.3f s, ratio %.2f\n", ml, mw, ml/mw
  printf "fetch 5000 x 4 KiB, 1 connection: Linux %.2f s, Windows under Wine %.2f s, ratio %.2f\n", fl1, fw1, fl1/fw1
  printf "fetch 5000 x 4 KiB, 8 connections: Linux %.2f s, Windows under Wine %.2f s, ratio %.2f\n", fl8, fw8, fl8/fw8
  printf "check 5000 current: Linux %.3f s, Windows under Wine %.3f s, ratio %.2f\n", cl, cw, cl/cw
}'
