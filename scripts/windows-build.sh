# The Windows build folders, sourced by scripts/test and scripts/demo so that
# both configure them alike, from the Windows presets of CMakePresets.json.
#
# CMake keeps the toolchain file and the generator that a build folder was
# first configured with: a folder of an older checkout, configured with
# another toolchain file, would go on building with that file's compilers,
# or stop at once when the file is gone. Such a folder is configured afresh.

# The toolchain file and the generator of the Windows presets.
brv_windows_preset_value() {
  sed -n "/\"name\": \"windows-base\"/,/}/s|.*\"$1\": \"\\([^\"]*\\)\".*|\\1|p" CMakePresets.json
}

# Whether FOLDER was configured with another toolchain file or generator
# than the Windows presets name (a folder never configured is not).
brv_windows_folder_stale() {
  local folder=$1 cache=$1/CMakeCache.txt toolchain generator wanted
  [ -f "$cache" ] || return 1
  toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$cache")
  generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")
  # A relative toolchain file is the build folder's, else the source tree's,
  # as CMake reads it.
  case "$toolchain" in
    "") return 0 ;;
    /*) ;;
    *) if [ -f "$folder/$toolchain" ]; then toolchain=$folder/$toolchain; else toolchain=$PWD/$toolchain; fi ;;
  esac
  wanted=$(brv_windows_preset_value toolchainFile)
  wanted=${wanted/\$\{sourceDir\}/$PWD}
  [ "$(realpath -m "$toolchain")" != "$(realpath -m "$wanted")" ] ||
    [ "$generator" != "$(brv_windows_preset_value generator)" ]
}

# Configures FOLDER with the configure preset PRESET (windows or
# windows-programs), afresh when the folder is stale. Further arguments go
# to cmake.
brv_configure_windows_build() {
  local preset=$1 folder=$2 fresh=()
  shift 2
  if brv_windows_folder_stale "$folder"; then
    echo "$folder was configured with another toolchain file or generator: configuring it afresh"
    fresh=(--fresh)
  fi
  cmake --preset "$preset" -B "$folder" "${fresh[@]}" "$@"
}
