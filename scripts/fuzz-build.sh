# The clang build folder of the fuzz targets (build-fuzz), sourced by
# scripts/test and scripts/fuzz so that both configure it alike and neither
# makes the other rebuild it. It also builds the core's and the service's
# test tables under the same sanitizers (the CTest label "sanitized").
BRV_FUZZ_BUILD=build-fuzz

# Configures build-fuzz: clang 14, AddressSanitizer and
# UndefinedBehaviorSanitizer, libFuzzer's coverage in everything, no Qt
# window, not optimised (the test tables compile in half the time they take
# at -O1). Arguments go to cmake.
brv_configure_fuzz_build() {
  local generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$BRV_FUZZ_BUILD" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DBRINDLEVALE_SANITIZE=ON -DBRINDLEVALE_FUZZ=ON -DBRINDLEVALE_WINDOW=OFF "$@"
}

# The symbolizer that names the frames of the sanitizers' reports, where the
# environment names none.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
