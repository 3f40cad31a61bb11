#!/usr/bin/env bash
# The update pass over a delayed link between two network namespaces, against
# curl --parallel --parallel-max 8 and aria2c -j 8 fetching the same files,
# in rounds whose order rotates, so that every ratio compares runs of the
# same round. nginx serves the files in one namespace; the pass (update_bench,
# headless), curl and aria2c fetch in the other into empty folders. Every
# file is checked by MD5: the pass checks its own while it fetches; curl's and
# aria2c's runs end in md5sum -c, which their times include.
#
# Cases (--cases, comma-separated; default all three):
#   small     40 ms round trip: 5,000 files of 4 KiB
#   client    40 ms round trip: a game client of 400 files, about 147 MB
#             (394 of at most 200 KiB, 6 of 5 to 40 MiB)
#   client20  40 ms round trip and 20 Mbit/s: the same client; also prints
#             the link's floor (the files' bytes / the bandwidth)
#
# The link: this kernel has no netem, so each host's side of the link runs
# through a user-space delay. The hosts' veth ends sit in a third namespace
# (the taps' namespace) on a bridge each, with a tap device A; a second tap B
# of the host sits on the bridge between the hosts. A vde_switch (a hub) on
# A and a wirefilter between that switch and B carry, delay and limit every
# frame, both ways. A round trip passes four delays.
#
# Usage: bench/link_bench.sh [--runs N] [--cases LIST] [--build DIR]...
#   --runs N     rounds per case (default 3)
#   --build DIR  a build with -DBRINDLEVALE_BENCH=ON and update_bench built
#                (default build-bench); given more than once, each build's
#                pass runs in every round (an older build beside a newer)
# Needs root (namespaces, taps), vde2, aria2, eatmydata, nginx, curl and
# openssl (scripts/packages.sh installs them), and about 0.6 GiB in /tmp.
set -euo pipefail
[ -n "${BRV_BENCH_TRACE:-}" ] && set -x
cd "$(dirname "$0")/.."
source=$PWD

runs=3 cases=small,client,client20 builds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --cases) cases=$2; shift 2 ;;
    --build) builds+=("$(realpath "$2")"); shift 2 ;;
    *) sed -n "2,/^[^#]/s/^# \{0,1\}//p" "$0" >&2; exit 2 ;;
  esac
done
[ ${#builds[@]} -gt 0 ] || builds=("$(realpath build-bench)")
[[ "$runs" =~ ^[1-9][0-9]?$ ]] || { echo "--runs takes 1 to 99" >&2; exit 2; }
for c in ${cases//,/ }; do
  case "$c" in small | client | client20) ;; *) echo "unknown case: $c" >&2; exit 2 ;; esac
done
[ "$(id -u)" -eq 0 ] || { echo "link_bench.sh needs root (network namespaces, tap devices)" >&2; exit 2; }
for program in vde_switch wirefilter aria2c eatmydata nginx curl openssl md5sum ip; do
  command -v "$program" > /dev/null || { echo "missing: $program (scripts/packages.sh installs it)" >&2; exit 2; }
done
for b in "${builds[@]}"; do
  [ -x "$b/bench/update_bench" ] || { echo "$b/bench/update_bench is not built" >&2; exit 2; }
done
tool="${builds[0]}/tools/brindlevale-tool"
[ -x "$tool" ] || { echo "$tool is not built" >&2; exit 2; }

# One way through one wirefilter: 10 ms, varying by up to 1 ms; four of them
# make the round trip.
delay=10+1
bandwidth=2500000  # bytes/s: 20 Mbit/s
run_limit=1200     # seconds: the bound on one fetch
# The link's processes stand for hardware: they run before the machine's
# other work, so that other builds on a shared machine slow the link less.
link_nice=-10
port=8080
server_address=10.203.0.1 client_address=10.203.0.2
base="http://$server_address:$port"

work=$(mktemp -d /tmp/brv-link-bench.XXXXXX)
ns=brv-link-$$
taps=$ns-taps server=$ns-server client=$ns-client
nginx_pid="" child=""
# The process id that FILE holds, once it holds one (at most 5 s).
pid_in() {
  local _
  for _ in $(seq 50); do [ -s "$1" ] && break; sleep 0.1; done
  cat "$1" 2> /dev/null
}
# Stops the daemon whose id FILE holds ("group": its whole session, whose
# leader it is) and waits, at most 5 s, until it is gone.
stop_daemon() {
  local kind=$1 pid _
  pid=$(pid_in "$2") || return 0
  [ "$kind" = group ] && pid=-$pid
  kill -- "$pid" 2> /dev/null || return 0
  for _ in $(seq 50); do kill -0 -- "$pid" 2> /dev/null || break; sleep 0.1; done
  rm -f "$2"
}
cleanup() {
  set +e
  [ -n "$child" ] && kill "$child" 2> /dev/null && wait "$child" 2> /dev/null
  for side in server client; do
    [ -e "$work/$side.filter.started" ] && stop_daemon group "$work/$side.filter.pid"
    [ -e "$work/$side.switch.started" ] && stop_daemon pid "$work/$side.switch.pid"
  done
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2> /dev/null && wait "$nginx_pid" 2> /dev/null
  for n in "$client" "$server" "$taps"; do
    [ -e "/run/netns/$n" ] && ip netns del "$n"
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# --- The link ---------------------------------------------------------------
T=(ip -n "$taps")
for n in "$taps" "$server" "$client"; do
  ip netns add "$n"
  ip -n "$n" link set lo up
done
"${T[@]}" link add between type bridge
"${T[@]}" link set between up
for side in server client; do
  host=$ns-$side
  "${T[@]}" link add "$side" type veth peer name eth0 netns "$host"
  "${T[@]}" link add "$side-br" type bridge
  "${T[@]}" tuntap add mode tap name "$side-a"
  "${T[@]}" tuntap add mode tap name "$side-b"
  "${T[@]}" link set "$side" master "$side-br"
  "${T[@]}" link set "$side-a" master "$side-br"
  "${T[@]}" link set "$side-b" master between
  for d in "$side-br" "$side" "$side-a" "$side-b"; do "${T[@]}" link set "$d" up; done
  ip -n "$host" link set eth0 up
  # Every connection starts as a player's first: no remembered window or
  # round trip from an earlier run.
  ip netns exec "$host" sysctl -qw net.ipv4.tcp_no_metrics_save=1
  mkdir -p "$work/$side.switch"
  touch "$work/$side.switch.started"  # before the start: cleanup then waits for its id
  ip netns exec "$taps" nice -n "$link_nice" vde_switch --daemon --hub --tap "$side-a" --sock "$work/$side.switch" \
    --pidfile "$work/$side.switch.pid" < /dev/null > "$work/$side.switch.log" 2>&1
  [ -n "$(pid_in "$work/$side.switch.pid")" ] || { echo "vde_switch did not start" >&2; exit 1; }
done
ip -n "$server" addr add "$server_address/24" dev eth0
ip -n "$client" addr add "$client_address/24" dev eth0

# (Re)starts both wirefilters with the given options (the delay, and the
# bandwidth or nothing). Each runs in a session of its own whose leader's
# process id is in WORK/SIDE.filter.pid; wirefilter ends when its input
# does, so a sleep keeps it open. An old one is gone before its tap is
# opened again.
filters=""
start_filters() {
  [ "$filters" = "$*" ] && return 0
  local side
  for side in server client; do
    [ -e "$work/$side.filter.started" ] && stop_daemon group "$work/$side.filter.pid"
    touch "$work/$side.filter.started"
    ip netns exec "$taps" setsid -f nice -n "$link_nice" sh -c \
      "echo \$\$ > '$work/$side.filter.pid'; sleep infinity | wirefilter -v '$work/$side.switch:tap://$side-b' $*" \
      < /dev/null > "$work/$side.filter.log" 2>&1
  done
  for side in server client; do
    [ -n "$(pid_in "$work/$side.filter.pid")" ] || { echo "wirefilter did not start" >&2; exit 1; }
  done
  filters="$*"
}

# --- The files --------------------------------------------------------------
data="$work/data"
lists="$work/lists"
mkdir -p "$data/files" "$lists"
# stream COUNT: COUNT bytes of a fixed pseudo-random stream (AES-CTR over
# zeros), the same on every machine and run.
stream() { (openssl enc -aes-128-ctr -nosalt -K 6272696e646c6576616c652d6c696e6b -iv 0 -in /dev/zero 2> /dev/null || true) | head -c "$1"; }
need_small=0 need_client=0
[[ ",$cases," == *,small,* ]] && need_small=1
[[ ",$cases," == *,client* ]] && need_client=1
if [ $need_small -eq 1 ]; then
  echo "making 5,000 files of 4 KiB..."
  mkdir -p "$data/files/rudida/mods"
  stream $((5000 * 4096)) > "$work/pool"
  split -b 4096 -d -a 4 --additional-suffix=.zip "$work/pool" "$data/files/rudida/mods/f"
fi
if [ $need_client -eq 1 ]; then
  # 394 files of 1 to 200 KiB (sizes from a fixed 64-bit LCG) in four
  # folders, and six of 5 to 40 MiB among them: 147.2 MB in all.
  echo "making the game client..."
  {
    x=2024
    for i in $(seq 0 393); do
      x=$(((x * 6364136223846793005 + 1442695040888963407) & 0x7fffffffffffffff))
      size=$((1024 + (x >> 20) % (199 * 1024 + 1)))
      if [ "$i" -lt 24 ]; then printf 'bin/natives/native%02d.so %d\n' "$i" "$size"
      elif [ "$i" -lt 154 ]; then printf 'mods/mod%03d.jar %d\n' "$i" "$size"
      elif [ "$i" -lt 274 ]; then printf 'config/config%03d.cfg %d\n' "$i" "$size"
      else printf 'resources/sound/sound%03d.ogg %d\n' "$i" "$size"; fi
    done
    m=$((1024 * 1024))
    printf '%s %d\n' bin/minecraft.jar $((40 * m)) mods/industrialcraft.jar $((24 * m)) mods/buildcraft.jar $((16 * m)) \
      mods/thaumcraft.jar $((10 * m)) mods/forestry.jar $((8 * m)) bin/forge.jar $((5 * m))
  } > "$work/client.sizes"
  stream "$(awk '{ s += $2 } END { print s }' "$work/client.sizes")" > "$work/pool"
  offset=0
  while read -r path size; do
    mkdir -p "$data/files/client/$(dirname "$path")"
    dd if="$work/pool" of="$data/files/client/$path" bs=1M iflag=skip_bytes,count_bytes skip=$offset count="$size" \
      status=none
    offset=$((offset + size))
  done < "$work/client.sizes"
fi
rm -f "$work/pool"
names=()
[ $need_small -eq 1 ] && names+=(rudida)
[ $need_client -eq 1 ] && names+=(client)
"$tool" publish --deployment deploy/default.deployment "$data" "${names[@]}" > /dev/null

# For each set of files: the folders, curl's and aria2c's lists (sorted by
# path, as the manifest lists them), md5sum -c's list and the bytes.
for name in "${names[@]}"; do
  (cd "$data/files" && find "$name" -type f | LC_ALL=C sort) > "$lists/$name.files"
  (cd "$data/files" && find "$name" -type d) > "$lists/$name.folders"
  (cd "$data/files" && xargs -d '\n' md5sum < "$lists/$name.files") > "$lists/$name.md5"
  (cd "$data/files" && xargs -d '\n' stat -c %s < "$lists/$name.files") | awk '{ s += $1 } END { print s }' \
    > "$lists/$name.bytes"
  while read -r f; do
    printf 'url = "%s/launcher/files/%s"\noutput = "%s"\n' "$base" "$f" "$f"
  done < "$lists/$name.files" > "$lists/$name.curl"
  while read -r f; do
    printf '%s/launcher/files/%s\n  out=%s\n' "$base" "$f" "$f"
  done < "$lists/$name.files" > "$lists/$name.aria2"
done

source bench/loopback_nginx.sh
brv_start_nginx "$work" "$data" "$port" "$server_address" ip netns exec "$server"

# --- The runs ---------------------------------------------------------------
# Runs a command in the client namespace, bounded by run_limit, and sets
# took to its wall seconds; stops the benchmark when it fails.
took=""
timed() {
  local start=$EPOCHREALTIME status=0
  timeout "$run_limit" ip netns exec "$client" "$@" > "$work/run.log" 2>&1 &
  child=$!
  wait "$child" || status=$?
  child=""
  took=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }')
  if [ "$status" -ne 0 ]; then
    echo "failed (exit $status): $*" >&2
    tail -n 5 "$work/run.log" >&2
    exit 1
  fi
}
# An empty data folder ROOT for NAME: its folders made, as the launcher's
# structure check makes them before a pass; earlier writes flushed.
fresh() {
  rm -rf "$1"
  mkdir -p "$1"
  (cd "$1" && xargs -d '\n' mkdir -p < "$lists/$2.folders")
  sync
}
# run TOOL NAME: one fetch of NAME's files by TOOL (launcherK, curl,
# aria2c), checked by MD5; sets took.
run() {
  local tool=$1 name=$2 root
  case "$tool" in
    launcher*)
      root="$work/home/.brindlevale"
      fresh "$root" "$name"
      mkdir -p "$root/cache"
      timed env HOME="$work/home" "${builds[${tool#launcher}]}/bench/update_bench" pass \
        "$source/deploy/default.deployment" "$base" "$name"
      grep -q '^pass ok:.* 0 failures' "$work/run.log" || { cat "$work/run.log" >&2; exit 1; }
      # The pass checked every body's digest; this check is outside its time.
      (cd "$root" && md5sum -c --quiet "$lists/$name.md5") ;;
    curl)
      root="$work/curl"
      fresh "$root" "$name"
      timed sh -c 'cd "$1" && curl -sS --fail --parallel --parallel-max 8 -K "$2.curl" && md5sum -c --quiet "$2.md5"' \
        sh "$root" "$lists/$name" ;;
    aria2c)
      root="$work/aria2c"
      fresh "$root" "$name"
      # aria2c flushes every file and its control file to the disk (three
      # fsync a file), which on a shared disk can cost it more than the link;
      # neither the launcher nor curl flushes, so eatmydata makes aria2c's
      # flushes no-ops and the three write alike.
      timed sh -c 'cd "$1" && eatmydata aria2c -q -j 8 -i "$2.aria2" -d . --allow-overwrite=true \
        --auto-file-renaming=false --summary-interval=0 && md5sum -c --quiet "$2.md5"' sh "$root" "$lists/$name" ;;
  esac
}

tools=()
for k in "${!builds[@]}"; do tools+=("launcher$k"); done
tools+=(curl aria2c)
label() {
  case "$1" in
    launcher*) if [ ${#builds[@]} -eq 1 ]; then echo launcher; else echo "launcher ${builds[${1#launcher}]#"$source/"}"; fi ;;
    curl) echo "curl --parallel-max 8" ;;
    aria2c) echo "aria2c -j 8" ;;
  esac
}
load() { cut -d' ' -f1 /proc/loadavg; }
# The TCP segments the server has sent again so far: frames the link lost
# (or held back too long).
resent() {
  ip netns exec "$server" awk '$1 == "Tcp:" { if (!n) { for (i = 2; i <= NF; i++) if ($i == "RetransSegs") n = i } else print $n }' \
    /proc/net/snmp
}
# The median of the connect times of five new connections in milliseconds:
# one round trip. Stops the benchmark when the link carries nothing.
round_trip() {
  local i
  for i in 1 2 3 4 5; do
    ip netns exec "$client" curl -sf -o /dev/null -w '%{time_connect}\n' "$base/launcher/manifests/$1.md5" ||
      { echo "the link carries nothing" >&2; exit 1; }
  done | sort -n | sed -n 3p | awk '{ printf "%.1f", $1 * 1000 }'
}

results="$work/results"
summary=()
for c in ${cases//,/ }; do
  case "$c" in
    small) name=rudida link="40 ms"; start_filters -d "$delay" ;;
    client) name=client link="40 ms"; start_filters -d "$delay" ;;
    client20) name=client link="40 ms, 20 Mbit/s"; start_filters -d "$delay" -b "$bandwidth" ;;
  esac
  rtt=$(round_trip "$name")
  bytes=$(cat "$lists/$name.bytes")
  files=$(wc -l < "$lists/$name.files")
  echo
  printf 'case %s: %s link (round trip %s ms measured), %d files, %.1f MB, %d rounds, load average %s\n' \
    "$c" "$link" "$rtt" "$files" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$runs" "$(load)"
  : > "$results"
  for r in $(seq 0 $((runs - 1))); do
    # Round r starts with tool r (mod the count) and goes round.
    line="round $((r + 1)):"
    for j in "${!tools[@]}"; do
      t=${tools[$(((r + j) % ${#tools[@]}))]}
      before=$(resent)
      run "$t" "$name"
      echo "$r $t $took $(($(resent) - before))" >> "$results"
      line="$line $(label "$t") $took s,"
    done
    echo "  ${line%,} (load $(load))"
  done
  floor=""
  [ "$c" = client20 ] && floor=$(awk -v b="$bytes" -v w="$bandwidth" 'BEGIN { printf "%.2f", b / w }')
  # Per tool: the median time (min to max) and segments sent again; per
  # launcher build: the medians
  # of its ratios to curl, to aria2c and to the faster of the two in the
  # same round; with a bandwidth, each tool's median over the floor.
  report=$(awk -v floor="$floor" -v labels="$(for t in "${tools[@]}"; do printf '%s=%s\t' "$t" "$(label "$t")"; done)" '
    function median(list,   a, n, i, j, t) {
      n = split(list, a, " ")
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    function spread(list,   a, n, i, lo, hi) {
      n = split(list, a, " "); lo = hi = a[1]
      for (i = 2; i <= n; i++) { if (a[i] < lo) lo = a[i]; if (a[i] > hi) hi = a[i] }
      return sprintf("%.2f to %.2f", lo, hi) }
    BEGIN { n = split(labels, l, "\t"); for (i = 1; i < n; i++) { split(l[i], kv, "="); name[kv[1]] = kv[2]; order[i] = kv[1] }; tools = n - 1 }
    { time[$1, $2] = $3; list[$2] = list[$2] " " $3; resent[$2] = resent[$2] " " $4; rounds[$1] = 1 }
    END {
      for (i = 1; i <= tools; i++) {
        t = order[i]; m = median(list[t])
        printf "  %-28s %8.2f s  (%s)%s; %d segments sent again\n", name[t], m, spread(list[t]),
          floor ? sprintf(", %.2f of the floor", m / floor) : "", median(resent[t])
        medians = medians sprintf("%.1f s | ", m)
      }
      for (i = 1; i <= tools; i++) {
        t = order[i]; if (t !~ /^launcher/) continue
        c = a = f = ""
        for (r in rounds) {
          c = c " " time[r, t] / time[r, "curl"]; a = a " " time[r, t] / time[r, "aria2c"]
          best = time[r, "curl"] < time[r, "aria2c"] ? time[r, "curl"] : time[r, "aria2c"]; f = f " " time[r, t] / best
        }
        printf "  %s: %.2f of curl, %.2f of aria2c, %.2f of the faster (goal <= 1.00; median of the rounds)\n",
          name[t], median(c), median(a), median(f)
      }
      if (floor) printf "  the floor (bytes / bandwidth): %.2f s (goal for the launcher <= 1.2 of it); %.2f s counting the frames'"'"' headers as the link does (1514 bytes a frame for 1448 of data)\n", floor, floor * 1514 / 1448
      printf "ROW | %s\n", medians
    }' "$results")
  echo "$report" | grep -v '^ROW'
  summary+=("| $link | $c | $(echo "$report" | sed -n 's/^ROW | //p')${floor:-–} |")
done

echo
echo "| link | case | $(for t in "${tools[@]}"; do printf '%s | ' "$(label "$t")"; done)floor, s |"
for row in "${summary[@]}"; do echo "$row"; done
