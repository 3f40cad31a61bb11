#!/usr/bin/env bash
# Configures small projects of two layers over cmake/layers.cmake: the one
# that keeps the rules configures; each one that breaks a rule is refused
# with the rule's message.
set -euo pipefail
source_dir=$1
cmake=$2
work=$(mktemp -d /tmp/brv-layers.XXXXXX)
trap 'rm -rf "$work"' EXIT

# project <name> <extra CMake lines> <upper.cpp's first line>
project() {
  local dir=$work/$1
  mkdir -p "$dir/src/platform" "$dir/src/lower" "$dir/src/upper"
  printf 'int PlatformValue() { return 1; }\n' > "$dir/src/platform/p.cpp"
  printf '#pragma once\nint PlatformValue();\n' > "$dir/src/platform/p.h"
  printf '#pragma once\n#include <string>\n#include "platform/p.h"\nint LowerValue();\n' > "$dir/src/lower/lower.h"
  printf '#include "lower/lower.h"\nint LowerValue() { return PlatformValue(); }\n' > "$dir/src/lower/lower.cpp"
  printf '%s\n#include "lower/lower.h"\nint UpperValue() { return LowerValue(); }\n' "$3" > "$dir/src/upper/upper.cpp"
  cat > "$dir/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(layers_check LANGUAGES CXX)
add_library(brv_platform STATIC src/platform/p.cpp)
target_include_directories(brv_platform PUBLIC \${PROJECT_SOURCE_DIR}/src)
include($source_dir/cmake/layers.cmake)
brv_layer(brv_lower FOLDER lower SOURCES src/lower/lower.cpp)
brv_layer(brv_upper FOLDER upper SOURCES src/upper/upper.cpp LAYERS brv_lower)
$2
cmake_language(DEFER DIRECTORY \${PROJECT_SOURCE_DIR} CALL brv_check_layers)
CMAKE
  "$cmake" -S "$dir" -B "$dir/build" > "$dir/out.txt" 2>&1
}

fails() {
  echo "FAIL: $*" >&2
  exit 1
}

project kept "" "" || { cat "$work/kept/out.txt"; fails "a project that keeps the rules was refused"; }

# refused <name> <expected text> <extra CMake lines> <upper.cpp's first line>
refused() {
  if project "$1" "$3" "$4"; then fails "$1 was accepted"; fi
  # CMake wraps its messages: the words are looked for across the lines.
  tr -s ' \n' '  ' < "$work/$1/out.txt" | grep -q -- "$2" || { cat "$work/$1/out.txt"; fails "$1: no message \"$2\""; }
  echo "refused as it must be: $1"
}
refused upward-link "brv_lower must not link brv_upper" "target_link_libraries(brv_lower PUBLIC brv_upper)" ""
refused undeclared-library "brv_upper must not link m" "target_link_libraries(brv_upper PRIVATE m)" ""
# A lower layer's file including an upper layer's header.
refused upward-include "must not include upper/upper.h" \
  "file(APPEND \${PROJECT_SOURCE_DIR}/src/lower/lower.cpp \"#include \\\"upper/upper.h\\\"\\n\")" ""
refused platform-inside "must not include platform/linux/x.h" "" '#include "platform/linux/x.h"'
refused system-header "must not include unistd.h" "" "#include <unistd.h>"
refused windows-header "must not include windows.h" "" "#include <windows.h>"
refused qt-header "must not include QWidget" "" "#include <QWidget>"
echo "every rule holds"
