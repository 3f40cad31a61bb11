# The clang build folders of the fuzz targets, sourced by scripts/test and
# scripts/fuzz so that both are configured alike.
#   build-fuzz (scripts/test): not optimised, which halves its compiling;
#     it also builds the core's and the service's test tables under the
#     same sanitizers.
#   build-fuzz-long (scripts/fuzz): the fuzz targets alone at -O1, where
#     they run two to five times as many inputs a second.

# Configures the build folder FOLDER: clang 14, AddressSanitizer and
# UndefinedBehaviorSanitizer, libFuzzer's coverage in the code the targets
# reach, no Qt window, debugging information for file and line in the
# sanitizers' reports only (less to compile), LLVM's linker (a quarter of
# the time of the system's for these programs). Further arguments go to
# cmake.
brv_configure_fuzz_build() {
  local folder=$1 generator=()
  shift
  command -v ninja >/dev/null && generator=(-G Ninja)
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld-14 \
    -DBRINDLEVALE_SANITIZE=ON -DBRINDLEVALE_FUZZ=ON -DBRINDLEVALE_WINDOW=OFF "$@"
}

# The symbolizer that names the frames of the sanitizers' reports, where the
# environment names none.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
