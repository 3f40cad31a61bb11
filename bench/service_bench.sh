#!/usr/bin/env bash
# The reference service against nginx serving a static file, in one run, on
# the loopback address: requests per second and p50/p99 per script.
# Usage: bench/service_bench.sh BUILD-DIR [CLIENTS] [SECONDS]
# (BUILD-DIR built with -DBRINDLEVALE_BENCH=ON: service_bench and brindlevale-service;
# BRV_BENCH_SERVICE names another brindlevale-service to measure, an older build say)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-bench}")
clients=${2:-32}
seconds=${3:-3}
service=${BRV_BENCH_SERVICE:-$build/server/brindlevale-service}
work=$(mktemp -d /tmp/brv-service-bench.XXXXXX)
nginx_pid="" service_pid=""
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

data="$work/data"
"$service" init --data "$data" > /dev/null
printf 'secret\n' | "$service" add-account --data "$data" player > /dev/null
mkdir -p "$data/mirror/rudida" "$data/manifests"
printf 'skin:player\nlang:ru_RU\n' > "$data/mirror/rudida/options.txt"
printf 'x' > "$data/manifests/rudida.md5"
printf 'the launcher' > "$work/launcher"

# A port on which nothing answers now, for nginx (the service takes any free one itself).
free_port() {
  local port
  for port in $(shuf -i 40000-59999 -n 50); do
    (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null || { echo "$port"; return 0; }
  done
  return 1
}
nginx_port=$(free_port)
source bench/loopback_nginx.sh
brv_start_nginx "$work" "$data" "$nginx_port"
"$service" serve --data "$data" --listen 127.0.0.1:0 --launcher "$work/launcher" > "$work/service.out" 2> /dev/null &
service_pid=$!
for _ in $(seq 50); do grep -q listening "$work/service.out" && break; sleep 0.1; done
service_port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "$work/service.out")
[ -n "$service_port" ] || { echo "the service did not start" >&2; exit 1; }

"$build/bench/service_bench" "$service_port" "$nginx_port" "$clients" "$seconds"
echo
echo "service peak memory: $(sed -n 's/VmHWM:[[:space:]]*//p' /proc/$service_pid/status)"
