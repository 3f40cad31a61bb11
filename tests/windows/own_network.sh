#!/bin/sh
# own_network.sh PROGRAM [ARGUMENTS...]
# Runs PROGRAM in a network of its own (a user and a network namespace): its
# loopback, so that the deployment's fixed port is the program's alone
# whatever else on the machine serves there, and one adapter with a fixed
# hardware address, as a player's machine has (the service keys its login
# reply with that address).
set -eu
exec unshare --map-root-user --net sh -c '
  ip link set lo up &&
  ip link add brv0 address 02:62:72:76:00:01 type veth peer name brv1 &&
  ip link set brv0 up && ip link set brv1 up &&
  exec "$0" "$@"' "$@"
