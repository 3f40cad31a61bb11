#!/usr/bin/env bash
# installer_test.sh WINE PREPARED PROGRAM FIND_WINDOW WORK HOST_BUILD
# What a player does with the installer of scripts/build-windows, under Wine
# in a copy (WORK/prefix) of the PREPARED prefix (wine_prefix.sh create), on
# an Xvfb display of its own; 32-bit or 64-bit Windows as that prefix is:
#   - the installer of one build installs silently into the user's programs
#     folder, with Start-menu and desktop shortcuts and an entry in the user's
#     installed programs; a running launcher makes an update give up;
#   - a signed installer of a newer build (a self-signed certificate made
#     here) upgrades it in place, and the program and installer it made carry
#     a signature that verifies;
#   - the installed program starts and shows the window TfrmBrindlevaleLauncher;
#   - the uninstaller removes program, shortcuts and entry and keeps the data
#     folder; asked with /REMOVEDATA, it removes the data folder too.
set -euo pipefail
wine=$1 prepared=$2 program=$3 find_window=$4 work=$5 host_build=$6
repo=$(cd "$(dirname "$0")/../.." && pwd)
wineserver="$(dirname "$wine")/wineserver"

rm -rf "$work"
mkdir -p "$work/home"
# A home of its own and no menu entries for the Linux desktop: what the
# installer makes stays in the prefix.
export HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
xvfb="" launcher=""
finish() {
  [ -z "$launcher" ] || kill "$launcher" 2> /dev/null || true
  timeout 20 "$wineserver" -k 2> /dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2> /dev/null || true
}
trap finish EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
step() { echo "--- $(date +%T) $*"; }

for display in $(seq 140 199); do
  [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=":$display"
for _ in $(seq 100); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

# Two builds: this one, and a newer one that differs in its link time stamp
# (the PE header's TimeDateStamp), as a rebuild would.
cp "$program" "$work/old.exe"
cp "$program" "$work/new.exe"
pe=$(od -An -tu4 -j60 -N4 "$work/new.exe" | tr -d ' ')
printf '\x01\x02\x03\x04' | dd of="$work/new.exe" bs=1 seek=$((pe + 8)) conv=notrunc status=none
cmp -s "$work/old.exe" "$work/new.exe" && fail "the newer build does not differ"

step "packaging: unsigned, and signed with a throw-away certificate"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/sign.key" -out "$work/sign.pem" -days 2 \
  -subj "/CN=Brindlevale test publisher" -addext "extendedKeyUsage=codeSigning" 2> /dev/null
"$repo/scripts/build-windows" --host-build "$host_build" --program "$work/old.exe" --version 13.0.4.63 --out "$work/old" > "$work/old.log"
grep -q 'NOT signed' "$work/old.log" || fail "an unsigned build does not say so"
BRV_SIGN_CERT=$work/sign.pem BRV_SIGN_KEY=$work/sign.key \
  "$repo/scripts/build-windows" --host-build "$host_build" --program "$work/new.exe" --version 13.0.4.64 --out "$work/new" > "$work/new.log"
grep -q 'signed with' "$work/new.log" || fail "a signed build does not say so"
for file in brindlevale.exe brindlevale-setup.exe; do
  osslsigncode verify -CAfile "$work/sign.pem" -in "$work/new/$file" > "$work/verify.log" 2>&1 ||
    { cat "$work/verify.log"; fail "the signature of $file does not verify"; }
  osslsigncode verify -CAfile "$work/sign.pem" -in "$work/old/$file" > /dev/null 2>&1 &&
    fail "the unsigned $file verifies"
done
[ "$(unzip -Z1 "$work/new/brindlevale.zip")" = brindlevale.exe ] || fail "the zip holds more than the program"
unzip -p "$work/new/brindlevale.zip" brindlevale.exe | cmp -s - "$work/new/brindlevale.exe" ||
  fail "the zip's program is not the signed program"

step "a copy of the prepared prefix"
sh "$repo/tests/windows/wine_prefix.sh" copy "$wine" "$prepared" "$WINEPREFIX"
user=$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -n 1)
profile=$WINEPREFIX/drive_c/users/$user
installed=$profile/AppData/Local/Programs/Brindlevale
start_menu=$profile/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Brindlevale.lnk
desktop=$profile/Desktop/Brindlevale.lnk
data=$profile/AppData/Roaming/.brindlevale
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindlevale'
registered_version() { "$wine" reg query "$key" /v DisplayVersion 2> /dev/null | tr -d '\r' | awk '/DisplayVersion/ {print $3}'; }

step "the installer's and the uninstaller's pages, as a player walks them"
source "$repo/tests/support/pictures.sh"
7zz x -so "$work/old/brindlevale-setup.exe" '$PLUGINSDIR/modern-wizard.bmp' > "$work/side-picture.bmp" 2> /dev/null ||
  fail "the installer holds no side picture"
same_picture "$work/side-picture.bmp" "$repo/assets/installer/brindlevale-wizard.bmp" ||
  fail "the installer's side picture is not the project's (assets/installer/brindlevale-wizard.bmp)"
wizard_pages="$(dirname "$find_window")/wizard-pages.exe"
# What differs between machines: the user's name, the sizes.
page_texts() {
  sed -e 's|C:\\users\\[^\\]*\\|C:\\users\\USER\\|' -e 's/^\(Доступно на диске:\|Требуется на диске:\) .*/\1 …/' "$1"
}
walk() {
  "$wine" "$@" > /dev/null 2>&1 &
  "$wine" "$wizard_pages" 120 > "$work/pages.txt" || fail "nobody could walk the wizard of $*"
  timeout 60 "$wineserver" -w || fail "$* did not end"
  page_texts "$work/pages.txt"
}
walk "$work/old/brindlevale-setup.exe" > "$work/installer-pages.txt"
diff "$repo/tests/windows/installer_pages.txt" "$work/installer-pages.txt" ||
  fail "the installer's pages show other texts than installer_pages.txt"
[ -f "$installed/brindlevale.exe" ] || fail "walking the installer's pages installed nothing"
walk "$installed/uninstall.exe" > "$work/uninstaller-pages.txt"
diff "$repo/tests/windows/uninstaller_pages.txt" "$work/uninstaller-pages.txt" ||
  fail "the uninstaller's pages show other texts than uninstaller_pages.txt"
[ ! -e "$installed" ] || fail "walking the uninstaller's pages left $installed"

step "the first installation, silent"
"$wine" "$work/old/brindlevale-setup.exe" /S || fail "the installer failed"
cmp -s "$installed/brindlevale.exe" "$work/old/brindlevale.exe" || fail "the program is not in $installed"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
[ -f "$start_menu" ] || fail "no Start-menu shortcut"
[ -f "$desktop" ] || fail "no desktop shortcut"
[ "$(registered_version)" = 13.0.4.63 ] || fail "no entry among the installed programs"
"$wine" reg query "$key" /v UninstallString | grep -qi 'Programs\\Brindlevale\\uninstall.exe' ||
  fail "the entry does not name the uninstaller"
# What the player's launcher keeps, which no update or uninstall may touch.
mkdir -p "$data/rudida"
echo 'Login=player' > "$data/brindlevale.cfg"
echo 'a game file' > "$data/rudida/kept.txt"

step "an update gives up while the launcher runs"
"$wine" "$installed/brindlevale.exe" > "$work/launcher.log" 2>&1 &
launcher=$!
"$wine" "$find_window" TfrmBrindlevaleLauncher 60 || fail "the installed launcher shows no window"
status=0
"$wine" "$work/new/brindlevale-setup.exe" /S || status=$?
[ "$status" -eq 2 ] || fail "the update ran over a running launcher (exit code $status)"
cmp -s "$installed/brindlevale.exe" "$work/old/brindlevale.exe" || fail "the running launcher's program was touched"
"$wine" "$find_window" TfrmBrindlevaleLauncher 20 --close > /dev/null || kill "$launcher"
wait "$launcher" 2> /dev/null || true
launcher=""
"$wine" "$find_window" TfrmBrindlevaleLauncher 20 --gone || fail "the launcher did not end"

step "the newer, signed build upgrades in place"
"$wine" "$work/new/brindlevale-setup.exe" /S || fail "the update failed"
cmp -s "$installed/brindlevale.exe" "$work/new/brindlevale.exe" || fail "the program was not replaced"
[ "$(ls "$installed" | sort | tr '\n' ' ')" = "brindlevale.exe uninstall.exe " ] ||
  fail "the programs folder holds more: $(ls "$installed")"
[ "$(registered_version)" = 13.0.4.64 ] || fail "the entry still names version $(registered_version)"
[ "$("$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' | grep -ci brindlevale)" -eq 1 ] ||
  fail "more than one entry among the installed programs"
[ -f "$start_menu" ] && [ -f "$desktop" ] || fail "the shortcuts are gone"
[ "$(cat "$data/rudida/kept.txt")" = 'a game file' ] || fail "the update touched the data folder"

step "the installed program starts and shows its window"
"$wine" "$installed/brindlevale.exe" > "$work/launcher.log" 2>&1 &
launcher=$!
"$wine" "$find_window" TfrmBrindlevaleLauncher 60 || fail "the upgraded launcher shows no window"
xwd -root -silent | xwdtopnm 2> /dev/null | pnmtopng > "$work/installed-launcher.png" 2> /dev/null || true
"$wine" "$find_window" TfrmBrindlevaleLauncher 20 --close > /dev/null || kill "$launcher"
wait "$launcher" 2> /dev/null || true
launcher=""
"$wine" "$find_window" TfrmBrindlevaleLauncher 20 --gone || fail "the launcher did not end"

# The uninstaller runs from a copy of itself in the temporary folder and
# returns at once: wait for its work to be done.
uninstall() {
  "$wine" "$installed/uninstall.exe" "$@" || fail "the uninstaller failed"
  timeout 60 "$wineserver" -w || fail "the uninstaller did not end"
}

step "the uninstaller keeps the data folder"
uninstall /S
[ ! -e "$installed" ] || fail "the programs folder is left: $(ls "$installed")"
[ ! -e "$start_menu" ] && [ ! -e "$desktop" ] || fail "a shortcut is left"
[ -z "$(registered_version)" ] || fail "the entry among the installed programs is left"
[ "$(cat "$data/brindlevale.cfg")" = 'Login=player' ] && [ -f "$data/rudida/kept.txt" ] ||
  fail "the data folder was touched"

step "asked to, the uninstaller removes the data folder too"
"$wine" "$work/new/brindlevale-setup.exe" /S || fail "the installer failed"
uninstall /S /REMOVEDATA
[ ! -e "$data" ] || fail "the data folder is left"
[ ! -e "$installed" ] || fail "the programs folder is left"
echo "installed, upgraded, started and uninstalled"
