#!/usr/bin/env bash
# program_file_test.sh OBJDUMP PROGRAM IMPORTS NEWER
# What Windows reads of brindlevale.exe before it runs a line of it, checked
# on the built program (PE32 or PE32+):
#   - its import table: every function it imports is one of IMPORTS
#     (windows7_imports.txt), whose entries are all of Windows 7 or older, so
#     that Windows 7 SP1 finds every one;
#   - the application manifest in its resources (7-Zip reads them): Windows
#     7, 8, 8.1 and 10/11 as supported systems, and the program's own
#     processor.
# NEWER is a small program that imports a function of Windows 8: the check
# must refuse it, naming the function.
set -euo pipefail
objdump=$1 program=$2 imports=$3 newer=$4
fail() { echo "FAILED: $*" >&2; exit 1; }

# "dll function" for each function a program imports, the DLL in lower case.
imported() {
  "$objdump" -p "$1" | awk '
    /^\tDLL Name: / { dll = tolower($3) }
    /^\t[0-9a-f]+\t +[0-9]+ / { print dll, $3 }' | sort -u
}

# The list's entries as "dll function", once every entry is checked to be of
# Windows 7 or older.
allowed() {
  local newer_entries
  newer_entries=$(grep -v '^#' "$imports" | awk 'NF && $3 !~ /^(2000|XP|Vista|7)$/')
  [ -z "$newer_entries" ] || fail "the list names functions newer than Windows 7: $newer_entries"
  grep -v '^#' "$imports" | awk 'NF { print $1, $2 }' | sort -u
}

# The imports of a program that are not on the list.
unlisted() { comm -23 <(imported "$1") <(allowed); }

functions=$(imported "$program") || fail "objdump cannot read $program"
grep -qx 'kernel32.dll CreateFileW' <<< "$functions" || fail "no import table read from $program"
extra=$(unlisted "$program")
[ -z "$extra" ] || fail "$program imports what the list of Windows 7's functions lacks:
$extra"
echo "$(wc -l <<< "$functions") imports, each on the list of Windows 7's functions"

refused=$(unlisted "$newer")
[ "$refused" = 'kernel32.dll GetSystemTimePreciseAsFileTime' ] ||
  fail "the check does not single out the Windows 8 function of $newer: '$refused'"

format=$("$objdump" -f "$program" | sed -n 's/.*file format //p')
case $format in
  pei-i386) architecture=x86 ;;
  pei-x86-64) architecture=amd64 ;;
  *) fail "$program is no Windows program for x86 or x64 ($format)" ;;
esac
manifest=$(7zz x -so "$program" .rsrc/MANIFEST/1 2> /dev/null) || fail "$program holds no application manifest"
own=$(printf '%s\n' "$manifest" | grep -m1 '<assemblyIdentity ')
[[ $own == *"processorArchitecture=\"$architecture\""* ]] ||
  fail "the manifest of a $format program names another processor: $own"
while read -r system guid; do
  printf '%s\n' "$manifest" | grep -qi "<supportedOS Id=\"$guid\"/>" || fail "the manifest does not name $system"
done << 'EOF'
Windows-7 {35138b9a-5d96-4fbd-8e2d-a2440225f93a}
Windows-8 {4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}
Windows-8.1 {1f676c76-80e1-4239-95bb-83d0f6d0da78}
Windows-10-and-11 {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}
EOF
echo "the manifest names Windows 7, 8, 8.1 and 10/11 and the processor $architecture"
