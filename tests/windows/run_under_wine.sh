#!/bin/sh
# run_under_wine.sh PREFIX FAULT_SERVER PROGRAM [ARGUMENTS...]
# Runs a Windows test program under Wine in a prefix of its own, copied from
# the test run's prepared PREFIX (wine_prefix.sh copy) and removed when it
# ends, so that test programs running at once share no registry and no
# wineserver; with the
# Linux fault server listening on loopback for it (BRV_FAULT_BASE), serving
# the folder BRV_FAULT_FILES as its mirror and planting links in the prefix,
# and https servers whose certificates private authorities signed (below).
# BRV_WINDOWS_VERSION, when set (winecfg's names: win7, win81, win10), is the
# Windows that the program sees, through Wine's settings for that program.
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
if [ -n "${BRV_WINDOWS_VERSION:-}" ]; then
  printf '\n[Software\\\\Wine\\\\AppDefaults\\\\%s] %s\n"Version"="%s"\n' "$(basename "$1")" "$(date +%s)" \
    "$BRV_WINDOWS_VERSION" >> "$prefix/user.reg"
fi
# port_of FILE WHAT: the n of the "PORT n" line that a server writes into
# FILE once it listens, waiting for it at most 5 s.
port_of() {
  i=0
  while ! grep -q '^PORT ' "$1" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -le 100 ] || { echo "$2 did not start" >&2; exit 1; }
    sleep 0.05
  done
  sed -n 's/^PORT //p' "$1"
}
mkfifo "$work/in"
mkdir "$work/files"
# The servers end when their standard input closes: they hold the pipe's reading end.
"$fault" --files "$work/files" --plant-root "$prefix" < "$work/in" > "$work/port" &
server=$!
exec 3> "$work/in"
export BRV_FAULT_BASE="http://127.0.0.1:$(port_of "$work/port" "the fault server")"
# The mirror folder as Wine sees it (drive Z: is the machine's "/").
export BRV_FAULT_FILES="Z:$work/files"
# Two throw-away authorities: one that no test trusts, which signed the
# certificate of BRV_TLS_BASE's server, and one that a test may add to the
# user's root store (BRV_TLS_TRUSTED_AUTHORITY), which signed the certificate
# of a server that speaks TLS 1.2 alone (BRV_TLS12_BASE) and of one that
# speaks TLS 1.1 alone (BRV_TLS11_BASE). Each certificate names 127.0.0.1 as
# an address and as a name (Wine matches an address against names alone),
# and the name that only the tests' proxy knows, secure.brindlevale.test.
(
  cd "$work"
  openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1,DNS:127.0.0.1,DNS:secure.brindlevale.test\nextendedKeyUsage=serverAuth\n' \
    > server.ext
  for authority in untrusted trusted; do
    openssl req -x509 -newkey rsa:2048 -nodes -keyout $authority.key -out $authority.pem -days 2 \
      -subj "/CN=Brindlevale $authority test authority" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" 2>/dev/null
    openssl x509 -req -in server.csr -CA $authority.pem -CAkey $authority.key -CAcreateserial \
      -out server-$authority.pem -days 2 -extfile server.ext 2>/dev/null
  done
)
# serve NAME CERTIFICATE VERSION: an https server (tests/support's
# brindlevale-tls-page-server, beside the fault server) that speaks TLS
# VERSION alone on a free port of 127.0.0.1; its address goes into
# BRV_NAME_BASE.
serve() {
  "$(dirname "$fault")/brindlevale-tls-page-server" --cert "$work/$2" --key "$work/server.key" --tls "$3" \
    < "$work/in" > "$work/$1.port" &
  tls="$tls $!"
  export "BRV_$1_BASE=https://127.0.0.1:$(port_of "$work/$1.port" "the https server $1")"
}
serve TLS server-untrusted.pem 1.2
serve TLS12 server-trusted.pem 1.2
serve TLS11 server-trusted.pem 1.1
export BRV_TLS_TRUSTED_AUTHORITY="Z:$work/trusted.pem"
status=0
"$wine" "$@" || status=$?
exit "$status"
