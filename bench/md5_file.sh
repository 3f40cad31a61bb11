#!/usr/bin/env bash
# brindlevale-tool md5 against md5sum on the same 1 GiB file, best of 5 runs
# each, the file in the page cache. Usage: bench/md5_file.sh BUILD-DIR
set -euo pipefail
build=${1:-build-bench}
tool="$build/tools/brindlevale-tool"
file=$(mktemp /tmp/brv-md5-bench.XXXXXX)
trap 'rm -f "$file"' EXIT
head -c $((1024 * 1024 * 1024)) /dev/urandom > "$file"
cat "$file" > /dev/null

best() {
  local best=999999 t
  for _ in 1 2 3 4 5; do
    t=$( { /usr/bin/time -f %e "$@" > /dev/null; } 2>&1 )
    best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (b < a) ? b : a }')
  done
  echo "$best"
}

ours=$(best "$tool" md5 "$file")
theirs=$(best md5sum "$file")
[ "$("$tool" md5 "$file" | cut -d' ' -f1 | tr A-F a-f)" = "$(md5sum "$file" | cut -d' ' -f1)" ] || { echo "digests differ"; exit 1; }
echo "brindlevale-tool md5: ${ours} s   md5sum: ${theirs} s   ratio (ours/md5sum): $(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')"
