#!/usr/bin/env bash
# bench/README.md tells readers how to build the benchmarks: its build line
# must name every program that bench/CMakeLists.txt makes.
# Usage: bench_readme_test.sh SOURCE-DIR
set -euo pipefail
cd "$1"
programs=$(sed -n 's/^ *add_executable(\([A-Za-z0-9_-]*\) .*/\1/p' bench/CMakeLists.txt)
[ -n "$programs" ] || { echo "no benchmark programs found in bench/CMakeLists.txt"; exit 1; }
line=$(grep -m1 '^ *ninja -C build-bench ' bench/README.md) || { echo "bench/README.md has no build line"; exit 1; }
missing=0
for program in $programs; do
  grep -qw -- "$program" <<< "$line" || { echo "bench/README.md's build line does not build $program"; missing=1; }
done
exit "$missing"
