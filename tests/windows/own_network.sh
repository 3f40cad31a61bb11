#!/bin/sh
# own_network.sh [--no-lan] PROGRAM [ARGUMENTS...]
# Runs PROGRAM in a network of its own (a user and a network namespace): its
# loopback, so that the deployment's fixed port is the program's alone
# whatever else on the machine serves there, and adapters with fixed
# hardware addresses, as a player's machine may have: first a pair (brv8,
# brv9) that is down and has no IPv4 address, then one (brv0, with its peer
# brv1) that is up with a link-local address, which makes it the first LAN
# adapter that NetBIOS lists (the service keys its login reply with that
# address). --no-lan: the pair that is down alone.
# PROGRAM finds the LAN adapter's address in BRV_LAN_ADAPTER (12 upper-case
# hex digits; empty with --no-lan).
set -eu
lan=yes
if [ "${1:-}" = --no-lan ]; then
  lan=no
  shift
fi
exec unshare --map-root-user --net sh -c '
  lan=$1
  shift
  ip link set lo up &&
  ip link add brv9 address 02:62:72:76:00:09 type veth peer name brv8 address 02:62:72:76:00:08 || exit 1
  export BRV_LAN_ADAPTER=""
  if [ "$lan" = yes ]; then
    ip link add brv0 address 02:62:72:76:00:01 type veth peer name brv1 &&
    ip link set brv0 up && ip link set brv1 up &&
    ip address add 169.254.98.1/16 dev brv0 || exit 1
    export BRV_LAN_ADAPTER=026272760001
  fi
  exec "$@"' sh "$lan" "$@"
