#!/bin/sh
# run_under_wine.sh PREFIX FAULT_SERVER PROGRAM [ARGUMENTS...]
# Runs a Windows test program under Wine in a prefix of its own, copied from
# the test run's prepared PREFIX (wine_prefix.sh copy) and removed when it
# ends, so that test programs running at once share no registry and no
# wineserver; with the
# Linux fault server listening on loopback for it (BRV_FAULT_BASE), serving
# the folder BRV_FAULT_FILES as its mirror and planting links in the prefix,
# and an https server whose certificate a private authority signed
# (BRV_TLS_BASE; the authority's certificate in BRV_TLS_AUTHORITY).
set -eu
prepared=$1 fault=$2
shift 2
here=$(dirname "$0")
wine=${BRV_WINE:-/usr/lib/wine/wine}
# Beside the prepared prefix, on the same file system, for the hard links.
prefix="$prepared-copies/$(basename "$1" .exe)"
mkdir -p "$prepared-copies"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
server="" tls=""
trap 'kill $server $tls 2>/dev/null || true; "$here/wine_prefix.sh" end "$wine" "$prefix"; rm -rf "$work" "$prefix"' EXIT
"$here/wine_prefix.sh" copy "$wine" "$prepared" "$prefix"
export WINEPREFIX="$prefix"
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
# A throw-away authority and the certificate of 127.0.0.1 it signs.
(
  cd "$work"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj "/CN=Brindlevale test authority" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n' > server.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 \
    -extfile server.ext 2>/dev/null
)
openssl s_server -accept 127.0.0.1:0 -cert "$work/server.pem" -key "$work/server.key" -www \
  < /dev/null > "$work/tls" 2>&1 &
tls=$!
i=0
while ! grep -q '^ACCEPT ' "$work/tls" 2>/dev/null; do
  i=$((i + 1))
  [ "$i" -le 100 ] || { echo "the https server did not start" >&2; exit 1; }
  sleep 0.05
done
export BRV_TLS_BASE="https://$(grep -m1 '^ACCEPT ' "$work/tls" | cut -d' ' -f2)"
export BRV_TLS_AUTHORITY="Z:$work/ca.pem"
status=0
"$wine" "$@" || status=$?
exit "$status"
