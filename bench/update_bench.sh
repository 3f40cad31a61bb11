#!/usr/bin/env bash
# The update code against public tools, side by side in one run, with nginx
# serving the files on the loopback address:
#   - fetch phase, 5,000 files of 4 KiB: the launcher's pass against curl
#     fetching the same URL list one after another over one connection;
#   - check phase with every file current: the pass against md5sum -c;
#   - one 1 GiB file: DownloadToFile against curl -o, and the launcher's peak
#     memory against its idle size.
# Usage: bench/update_bench.sh BUILD-DIR (built with -DBRINDLEVALE_BENCH=ON)
set -euo pipefail
[ -n "${BRV_BENCH_TRACE:-}" ] && set -x
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-bench}")
bench="$build/bench/update_bench"
tool="$build/tools/brindlevale-tool"
port=47911
base="http://127.0.0.1:$port"
work=$(mktemp -d /tmp/brv-update-bench.XXXXXX)
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

data="$work/data"
mkdir -p "$data/files/rudida/mods" "$data/files/big/bin" "$work/nginx/logs"
echo "making 5,000 files of 4 KiB and one of 1 GiB..."
for i in $(seq -w 0 4999); do head -c 4096 /dev/urandom > "$data/files/rudida/mods/f$i.zip"; done
if [ -z "${BRV_BENCH_CHECK_ONLY:-}" ]; then head -c $((1024 * 1024 * 1024)) /dev/urandom > "$data/files/big/bin/big.jar"; else echo small > "$data/files/big/bin/big.jar"; fi
"$tool" publish --deployment deploy/default.deployment "$data" rudida big > /dev/null

sed -e "s|@DATA@|$data|g" -e "s|@LISTEN@|127.0.0.1:$port|g" server/nginx/brindlevale.conf > "$work/nginx/site.conf"
user_line=""
[ "$(id -u)" -eq 0 ] && user_line="user root;"  # workers must read the files of this user
cat > "$work/nginx/nginx.conf" <<CONF
$user_line
daemon off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 64; }
http {
  access_log off;
  sendfile on;
  keepalive_requests 100000;
  client_body_temp_path $work/nginx/tmp;
  proxy_temp_path $work/nginx/tmp;
  fastcgi_temp_path $work/nginx/tmp;
  uwsgi_temp_path $work/nginx/tmp;
  scgi_temp_path $work/nginx/tmp;
  include $work/nginx/site.conf;
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
nginx_pid=$!
for _ in $(seq 50); do curl -sf -o /dev/null "$base/launcher/manifests/rudida.md5" && break; sleep 0.1; done

# Wall time of a command in seconds, to the millisecond.
seconds() {
  local start=$EPOCHREALTIME
  "$@" > /dev/null
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }'
}
# The smaller of two times.
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }

# Fetch phase: the best of two runs each, every run into empty folders.
home="$work/home"
mkdir -p "$home/.brindlevale/cache"
for f in "$data"/files/rudida/mods/*; do
  n=$(basename "$f")
  printf 'url = "%s/launcher/files/rudida/mods/%s"\noutput = "%s/curl/%s"\n' "$base" "$n" "$work" "$n"
done > "$work/curl.list"
ours_fetch=9999 curl_fetch=9999
for _ in 1 2; do
  rm -rf "$home/.brindlevale/rudida" "$work/curl"
  mkdir -p "$home/.brindlevale/rudida/mods" "$work/curl"
  sync
  t=$(HOME="$home" "$bench" pass deploy/default.deployment "$base" rudida | sed -n 's/.*checks and fetches \([0-9.]*\) s.*/\1/p')
  ours_fetch=$(least "$ours_fetch" "$t")
  sync
  curl_fetch=$(least "$curl_fetch" "$(seconds curl -s -K "$work/curl.list")")
done

# Check phase, every file current: whole processes (start, manifest, digests,
# end) against md5sum -c over the same files, in ten pairs whose order
# alternates; the median of the pairs' ratios counts. Beside it, the pass
# alone (the time the launcher's updater spends, its process start excluded)
# against the same md5sum -c runs.
sync
(cd "$home/.brindlevale/rudida/mods" && md5sum f*.zip > "$work/md5.list")
ours_pass() { HOME="$home" "$bench" pass deploy/default.deployment "$base" rudida; }
md5_pass() { (cd "$home/.brindlevale/rudida/mods" && md5sum -c --quiet "$work/md5.list"); }
# One run of ours: "whole-seconds pass-seconds".
ours_timed() {
  local start=$EPOCHREALTIME out
  out=$(ours_pass)
  awk -v a="$start" -v b="$EPOCHREALTIME" -v p="$(echo "$out" | sed -n 's/^pass ok: \([0-9.]*\) s.*/\1/p')" \
    'BEGIN { printf "%.4f %.4f\n", b - a, p }'
}
ours_pass > /dev/null; md5_pass  # both read the files once before timing
check_runs=""
for i in $(seq 10); do
  if [ $((i % 2)) -eq 1 ]; then
    read -r o p < <(ours_timed); m=$(seconds md5_pass)
  else
    m=$(seconds md5_pass); read -r o p < <(ours_timed)
  fi
  check_runs="$check_runs $o:$p:$m"
done
read -r ours_check pass_check md5_check check_ratio pass_ratio < <(echo "$check_runs" | tr ' ' '\n' | awk -F: 'NF == 3 {
  o[++n] = $1; p[n] = $2; m[n] = $3; r[n] = $1 / $3; q[n] = $2 / $3 }
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
  END { printf "%.4f %.4f %.4f %.3f %.3f\n", median(o, n), median(p, n), median(m, n), median(r, n), median(q, n) }')
check_line=$(printf "check 5000 current: whole processes, launcher %.3f s against md5sum -c %.3f s, median ratio %.2f (goal <= 1.1); the pass alone %.3f s, median ratio %.2f" \
  "$ours_check" "$md5_check" "$check_ratio" "$pass_check" "$pass_ratio")
if [ -n "${BRV_BENCH_CHECK_ONLY:-}" ]; then echo "$check_line"; exit 0; fi

# One 1 GiB file, three times each in turns, each run after the earlier
# writes have reached the disk (the disk of a shared machine is noisy): the
# best time counts, and the highest peak memory.
mkdir -p "$home/.brindlevale/big"
ours_get() {
  sync
  { /usr/bin/time -f '%e %M' "$bench" get "$base/launcher/files/big/bin/big.jar" "$work/ours.jar" > /dev/null; } 2>&1 |
    tail -n 1
  rm -f "$work/ours.jar"
}
curl_get() {
  sync
  seconds curl -s -o "$work/curl.jar" "$base/launcher/files/big/bin/big.jar"
  rm -f "$work/curl.jar"
}
ours_time=9999 ours_peak=0 curl_big=9999
for _ in 1 2 3; do
  run=$(ours_get)
  ours_time=$(least "$ours_time" "${run% *}")
  ours_peak=$(( ${run#* } > ours_peak ? ${run#* } : ours_peak ))
  curl_big=$(least "$curl_big" "$(curl_get)")
done
ours_big="$ours_time $ours_peak"
idle=$(/usr/bin/time -f '%M' "$bench" idle 2>&1 >/dev/null | tail -n 1)

echo "$check_line"
awk -v of="$ours_fetch" -v cf="$curl_fetch" \
    -v ob="${ours_big% *}" -v om="${ours_big#* }" -v cb="$curl_big" -v idle="$idle" 'BEGIN {
  printf "fetch 5000 x 4 KiB: launcher %.2f s (%.0f files/s), curl %.2f s (%.0f files/s), rate ratio %.2f (goal >= 0.9)\n", of, 5000/of, cf, 5000/cf, cf/of
  printf "1 GiB file: launcher %.2f s, curl -o %.2f s, throughput ratio %.2f (goal >= 0.8)\n", ob, cb, cb/ob
  printf "peak memory: %.1f MiB, idle %.1f MiB, above idle %.1f MiB (goal <= 64)\n", om/1024, idle/1024, (om-idle)/1024
}'
