#!/usr/bin/env bash
# The Windows cross build without a Linux build folder: it configures, builds
# its own tools for this machine and makes with them the same generated files
# as the Linux build's tools; with its tests it stops, naming the Linux build
# that they need; a folder configured with a toolchain file that is gone is
# configured afresh (scripts/windows-build.sh).
#
# usage: host_tools_test.sh SOURCE_FOLDER SCRATCH_FOLDER DEPLOYGEN CLICKGEN ICONPACK
#   (the last three: the Linux build's own tools)
set -euo pipefail
source=$1 work=$2 deploygen=$3 clickgen=$4 iconpack=$5
rm -rf "$work"
mkdir -p "$work"
cd "$source"
fail() {
  echo "$1" >&2
  [ -z "${2:-}" ] || tail -n 30 "$2" >&2
  exit 1
}
# The inner build of the tools takes no more processors than the test's two.
export CMAKE_BUILD_PARALLEL_LEVEL=2

echo "== the programs' preset, no Linux build"
programs=$work/programs
cmake --preset windows-programs -B "$programs" > "$work/programs.log" 2>&1 ||
  fail "the Windows build without a Linux build does not configure" "$work/programs.log"
grep -qx 'BRINDLEVALE_HOST_BUILD:PATH=' "$programs/CMakeCache.txt" || fail "the preset names a Linux build"
resources=src/win32/resources
cmake --build "$programs" --target generated/deployment_builtin.cpp generated/click_wave.cpp \
  $resources/brindlevale.ico $resources/click.wav > "$work/programs-build.log" 2>&1 ||
  fail "the Windows build does not make its generated files with tools of its own" "$work/programs-build.log"
for tool in brindlevale-deploygen brindlevale-clickgen brindlevale-iconpack; do
  magic=$(head -c 4 "$programs/host-tools/tools/host/$tool" | od -An -c | tr -d ' ')
  [ "$magic" = 177ELF ] || fail "$tool was not built for this machine"
done

echo "== the same files as the Linux build's tools make"
expected=$work/expected
mkdir -p "$expected"
"$deploygen" deploy/default.deployment "$expected/deployment_builtin.cpp" --system windows \
  --painted-for assets/skin/painted-for.txt
"$clickgen" "$expected/click_wave.cpp" "$expected/click.wav"
"$iconpack" icon "$expected/brindlevale.ico" assets/icon/brindlevale-48.png assets/icon/brindlevale-256.png
for file in generated/deployment_builtin.cpp generated/click_wave.cpp $resources/brindlevale.ico $resources/click.wav; do
  cmp "$expected/$(basename "$file")" "$programs/$file" ||
    fail "$file differs from what the Linux build's tools make"
done

echo "== the tests need a Linux build"
if cmake --preset windows-programs -B "$work/tests" -DBRINDLEVALE_TESTS=ON > "$work/tests.log" 2>&1; then
  fail "the Windows tests configured without a Linux build to run their programs"
fi
grep -q "BRINDLEVALE_HOST_BUILD" "$work/tests.log" || fail "the failed configuration does not name BRINDLEVALE_HOST_BUILD" "$work/tests.log"

echo "== a folder of a toolchain file that is gone"
source scripts/windows-build.sh
stale=$work/stale
cp cmake/mingw-w64-i686.cmake "$work/old-toolchain.cmake"
cmake -S . -B "$stale" -G Ninja -DBRINDLEVALE_TESTS=OFF -DCMAKE_TOOLCHAIN_FILE="$work/old-toolchain.cmake" \
  > "$work/stale-first.log" 2>&1 || fail "the first configuration failed" "$work/stale-first.log"
rm "$work/old-toolchain.cmake"
brv_windows_folder_stale "$stale" || fail "a folder of another toolchain file does not count as stale"
! brv_windows_folder_stale "$programs" || fail "a folder of the preset counts as stale"
brv_configure_windows_build windows-programs "$stale" > "$work/stale.log" 2>&1 ||
  fail "the stale folder was not configured afresh" "$work/stale.log"
grep -qx "CMAKE_TOOLCHAIN_FILE:FILEPATH=$source/cmake/mingw-w64-i686.cmake" "$stale/CMakeCache.txt" ||
  fail "the folder configured afresh keeps another toolchain file"
echo "ok: the cross build makes its own tools, the same files, and names what its tests need"
