#!/usr/bin/env bash
# Runs every command of docs/operators.md, in order, in a scratch folder that
# looks like the repository with its build in build/, and checks what they
# made. Some commands are narrowed, because the full work is what scripts/test
# already does: building a second launcher builds only its enciphered
# deployment constants (the program itself is this build's, standing in),
# installing it installs this build, and the Windows launcher is a tiny
# Windows program standing in for it, packed and signed as the real one.
# Usage: operators_guide_test.sh SOURCE-DIR BUILD-DIR
set -euo pipefail
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
work=$(mktemp -d /tmp/brv-guide.XXXXXX)
guide=""
cleanup() {
  # The guide's own session: the service it started in the background too.
  [ -n "$guide" ] && kill -- "-$guide" 2>/dev/null || true
  [ -n "${BRV_KEEP_GUIDE:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
for entry in CMakeLists.txt cmake src tools tests server fuzz deploy data bench scripts; do
  ln -s "$source_dir/$entry" "$entry"
done
# The guide repaints the skin (assets/ and docs/skin-preview.png) in place:
# copies, so the source tree stays as it is.
cp -r "$source_dir/assets" assets
cp -r "$source_dir/docs" docs
source_pictures() {
  (cd "$source_dir" && find assets docs/skin-preview.png -type f -print0 | sort -z | xargs -0 md5sum)
}
source_pictures > source-before.md5
ln -s "$build_dir" build

# What the guide's reader brings: a client, a runtime and option files.
mkdir -p my-client/bin my-runtime/bin my-options
printf 'game' > my-client/bin/minecraft.jar
printf 'natives' > my-client/bin/lwjgl.jar
printf '#!/bin/sh\nexec java "$@"\n' > my-runtime/bin/java
printf 'skin:default\n' > my-options/options.txt
printf 'ofFog:1\n' > my-options/optionsof.txt
printf 'int main(void) { return 0; }\n' | i686-w64-mingw32-gcc-posix -x c -o stand-in.exe -

# The guide's commands: every line of its sh blocks, with "\" continuations joined.
awk '/^```sh$/ { inside = 1; next } /^```$/ { inside = 0 } inside' "$source_dir/docs/operators.md" |
  sed -e ':a' -e '/\\$/N; s/\\\n//; ta' > commands.sh
[ "$(grep -c . commands.sh)" -ge 20 ] || { echo "the guide's commands were not found"; exit 1; }
sed -i \
  -e 's|^scripts/make-skin |BRV_SKIN_BUILD=build scripts/make-skin |' \
  -e 's|^cmake --build build-myproject$|cmake --build build-myproject --target brv_builtin_deployment \&\& mkdir -p build-myproject/src/launcher \&\& cp build/src/launcher/brindlevale build-myproject/src/launcher/|' \
  -e 's|^cmake --install build-myproject |cmake --install build |' \
  -e 's|scripts/build-windows myproject.deployment|scripts/build-windows --program stand-in.exe myproject.deployment|' commands.sh
grep -q -- '--target brv_builtin_deployment' commands.sh
grep -q '^BRV_SKIN_BUILD=build scripts/make-skin ' commands.sh
grep -q '^cmake --install build ' commands.sh
[ "$(grep -c -- 'build-windows --program stand-in.exe' commands.sh)" -ge 2 ]

echo "== running the guide's commands"
PS4='+ guide: '
setsid bash -euxo pipefail commands.sh > guide.out 2> guide.err &
guide=$!
wait "$guide" || { cat guide.out guide.err; exit 1; }

echo "== checking what they made"
grep -qx 'https://play.example.org/launcher/auth.php' guide.out
grep -q '"https://play.example.org/launcher/auth.php"' build-myproject/generated/deployment_builtin.cpp && exit 1  # never in the clear
grep -q 'rudida\\bin\\minecraft.jar' guide.out
# The launcher was built with a skin painted for its own domain.
grep -qx 'project.domain = "play.example.org"' assets/skin/painted-for.txt
source_pictures > source-after.md5
diff source-before.md5 source-after.md5 || { echo "the guide's commands repainted the source tree's skin"; exit 1; }
test -f install-root/usr/share/applications/brindlevale.desktop
test -x install-root/usr/bin/brindlevale
[ "$(cut -d' ' -f1 < <(grep 'project-data/launcher/brindlevale$' guide.out))" = \
  "$(build/tools/brindlevale-tool md5 build/src/launcher/brindlevale | cut -d' ' -f1)" ]
# The service the guide started serves the published manifest.
for _ in $(seq 100); do
  curl -sf -o served.md5 http://127.0.0.1:47890/launcher/manifests/rudida.md5 && break
  sleep 0.1
done
cmp served.md5 project-data/manifests/rudida.md5
test -f project-data/manifests/runtime_x64.md5
grep -q "$work/project-data" brindlevale-nginx.conf
# The Windows launcher: packed, signed, offered at the download address and current.
unzip -Z1 dist/myproject/brindlevale.zip | grep -qx brindlevale.exe
grep -q 'NOT signed' guide.out
grep -q 'signed with .*my-cert.pem' guide.out
grep -qx "current launcher: $(build/tools/brindlevale-tool md5 dist/myproject/brindlevale.exe | cut -d' ' -f1)" guide.out
grep -qx 'offered: https://play.example.org/launcher/download/brindlevale-setup.exe' guide.out
grep -q 'href="/launcher/download/brindlevale-setup.exe"' guide.out
cmp project-data/launcher/brindlevale dist/myproject/brindlevale.exe
echo "every command of the guide ran"
