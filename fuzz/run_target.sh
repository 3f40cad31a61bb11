#!/usr/bin/env bash
# Fuzzes one libFuzzer target for a bounded time with the sanitizers that it
# was built with, and prints its executions and coverage.
# Usage: run_target.sh PROGRAM SECONDS WORK [INPUTS...]
#   WORK: the run's folder: WORK/corpus is the corpus the run grows,
#   WORK/artifacts/ receives an input that found a fault, WORK/log the
#   fuzzer's output. With BRV_FUZZ_KEEP_CORPUS=1 the corpus and the inputs
#   of earlier faults stay; else both start empty. INPUTS: folders of inputs
#   to start from (the seeds and the regression cases), read but never
#   written.
# Exits non-zero when the fuzzer stopped on a crash, a leak, a sanitizer
# report, a broken property, a time-out or too much memory; the input is then
# printed as a hex dump (its first 4 KiB).
set -uo pipefail
program=$1 seconds=$2 work=$3
shift 3
name=$(basename "$program")
[ "${BRV_FUZZ_KEEP_CORPUS:-0}" = 1 ] || rm -rf "$work/corpus" "$work/artifacts"
mkdir -p "$work/corpus" "$work/artifacts"
touch "$work/started"

# A single input may take at most 10 s and 2 GiB; leaks are reported.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" "$@" > "$work/log" 2>&1
status=$?

executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
coverage=$(grep -E '^#[0-9]+' "$work/log" | grep -o 'cov: [0-9]* ft: [0-9]*' | tail -1)
inputs=$(ls "$work/corpus" | wc -l)
echo "$name: ${executions:-?} executions, ${coverage:-no coverage line}, $inputs inputs in the corpus"
if [ "$status" -ne 0 ]; then
  echo "$name: the fuzzer stopped with status $status; its output ends:"
  tail -n 60 "$work/log"
  find "$work/artifacts" -type f -newer "$work/started" | while read -r input; do
    echo "The input ($input, $(stat -c %s "$input") bytes):"
    head -c 4096 "$input" | od -A x -t x1z -v
  done
  exit 1
fi
