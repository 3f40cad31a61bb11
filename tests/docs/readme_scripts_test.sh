#!/usr/bin/env bash
# Asks the scripts with a usage text for it (--help), then runs the two
# scripts that README.md and docs/operators.md send readers to,
# scripts/screenshots and scripts/make-skin, as a reader would, but writing
# into a scratch folder (BRV_SCREENSHOTS_OUT, BRV_SKIN_OUT) and building in
# this build, and checks what they made against the committed pictures. The
# source tree stays as it was.
# Usage: readme_scripts_test.sh SOURCE-DIR BUILD-DIR
set -euo pipefail
command -v pngtopam > /dev/null || { echo "pngtopam is missing (netpbm)"; exit 1; }
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
work=$(mktemp -d /tmp/brv-readme-scripts.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$source_dir"

# What the scripts could touch in the source tree, by content.
committed_pictures() {
  find assets docs/screenshots docs/skin-preview.png -type f -print0 | sort -z | xargs -0 md5sum
}
committed_pictures > "$work/before.md5"
had_skin_build=$([ -e build-skingen ] && echo yes || echo no)

# The file names under a folder, one a line, sorted.
names() { (cd "$1" && find . -type f | sort); }
# The files of a folder itself, not of its sub-folders (docs/screenshots/windows
# holds the Windows pictures, made by scripts/screenshots-windows).
top_names() { (cd "$1" && find . -maxdepth 1 -type f | sort); }

# The size of a PNG as "WIDTH by HEIGHT".
png_size() { pngtopnm "$1" | pnmfile | sed -n 's/.* \([0-9]* by [0-9]*\).*/\1/p'; }

# pixels, same_picture
source "$source_dir/tests/support/pictures.sh"

# Whether two folders hold the same files: the same names, the same pictures
# (same_picture), every other file byte for byte.
same_files() {
  diff <(names "$1") <(names "$2") || return 1
  local name
  while IFS= read -r name; do
    case "$name" in
      *.png | *.jpg | *.bmp) same_picture "$1/$name" "$2/$name" || { echo "$2/$name: other pixels"; return 1; } ;;
      *) cmp "$1/$name" "$2/$name" || return 1 ;;
    esac
  done < <(names "$1")
}

# The comparison itself: a picture one level off in one pixel is the same
# picture (though not the same bytes), a picture of something else is not.
pngtopam -alphapam assets/icon/brindlevale-48.png > "$work/icon.pam"
header_bytes=$(grep -abo -m1 ENDHDR "$work/icon.pam" | cut -d: -f1)
at=$((header_bytes + 7 + 4 * (24 * 48 + 24)))  # the red sample of the middle pixel
level=$(od -An -tu1 -j "$at" -N1 "$work/icon.pam" | tr -d ' ')
printf "\\$(printf %03o $((level < 255 ? level + 1 : level - 1)))" |
  dd of="$work/icon.pam" bs=1 seek="$at" conv=notrunc status=none
pamtopng "$work/icon.pam" > "$work/icon-off-by-one.png"
! cmp -s assets/icon/brindlevale-48.png "$work/icon-off-by-one.png" || { echo "the altered icon kept its bytes"; exit 1; }
same_picture assets/icon/brindlevale-48.png "$work/icon-off-by-one.png" || {
  echo "a picture one level off in one pixel counts as another picture"
  exit 1
}
! same_picture assets/skin/iBanHeader.jpg assets/skin/iInitErrorHeader.jpg || {
  echo "two different header pictures count as the same"
  exit 1
}

echo "== the scripts' --help"
# Each says how it is used, all of its options included, and shows none of
# its code.
for script in scripts/build-windows scripts/make-demo-data scripts/fuzz; do
  status=0
  "$script" --help > "$work/help.out" 2> "$work/help.txt" || status=$?
  [ "$status" -eq 2 ] || { echo "$script --help ended with $status, not 2"; exit 1; }
  grep -q "^usage: $script " "$work/help.txt" || { echo "$script --help gives no usage line"; cat "$work/help.txt"; exit 1; }
  code=$(grep -v '^[[:space:]]*#' "$script" | grep -v '^[[:space:]]*$' || true)
  while IFS= read -r line; do
    [ -z "$line" ] || ! grep -qxF -- "$line" <<< "$code" || { echo "$script --help shows its code: $line"; exit 1; }
  done < "$work/help.txt"
  for option in $(grep -o '^ *--[a-z0-9-]*)' "$script" | tr -d ' )'); do
    grep -q -- "$option" "$work/help.txt" || { echo "$script --help does not name $option"; exit 1; }
  done
done

echo "== scripts/screenshots $build_dir"
BRV_SCREENSHOTS_OUT="$work/screenshots" scripts/screenshots "$build_dir" > "$work/screenshots.out"
diff <(top_names docs/screenshots) <(top_names "$work/screenshots") || {
  echo "scripts/screenshots made another set of pictures than docs/screenshots/ holds"
  exit 1
}
for picture in "$work"/screenshots/*.png; do
  [ "$(png_size "$picture")" = "854 by 480" ] || {
    echo "$(basename "$picture") is $(png_size "$picture"), not 854 by 480"
    exit 1
  }
done
# The loading screen of a whole update pass is drawn at a moment of the
# window's own clock: the same picture every time (to a level or so).
same_picture docs/screenshots/18-loading-pass.png "$work/screenshots/18-loading-pass.png" || {
  echo "scripts/screenshots drew another loading screen of the whole update than docs/screenshots/ holds"
  exit 1
}
# Pictures left from an earlier run are removed first.
cp "$work/screenshots/01-start.png" "$work/screenshots/00-stale.png"
BRV_SCREENSHOTS_OUT="$work/screenshots" scripts/screenshots "$build_dir" > /dev/null
[ ! -e "$work/screenshots/00-stale.png" ] || { echo "scripts/screenshots left an old picture"; exit 1; }

echo "== scripts/make-skin"
# The skin generator paints from fixed seeds: the default deployment gives
# the committed skin, the same files with the same pixels (to a level or so:
# see same_picture).
BRV_SKIN_BUILD="$build_dir" BRV_SKIN_OUT="$work/skin" scripts/make-skin > "$work/make-skin.out"
for part in assets/skin assets/cursors assets/icon assets/installer; do
  same_files "$part" "$work/skin/$part" || {
    echo "scripts/make-skin painted another $part than the committed one (stale, or the generator changed)"
    exit 1
  }
done
same_picture docs/skin-preview.png "$work/skin/docs/skin-preview.png" || {
  echo "scripts/make-skin painted another docs/skin-preview.png than the committed one"
  exit 1
}

# The operators' guide's form: another project's deployment names the logo
# and the no-connection header; the set of files stays the same.
sed -e 's|^project.domain = .*|project.domain = play.example.org|' deploy/default.deployment \
  > "$work/myproject.deployment"
BRV_SKIN_BUILD="$build_dir" BRV_SKIN_OUT="$work/myskin" scripts/make-skin "$work/myproject.deployment" > /dev/null
diff <(names "$work/skin") <(names "$work/myskin")
if same_picture assets/skin/iDisconnectHeader.jpg "$work/myskin/assets/skin/iDisconnectHeader.jpg"; then
  echo "the deployment's project.domain did not reach the no-connection header"
  exit 1
fi

committed_pictures > "$work/after.md5"
diff "$work/before.md5" "$work/after.md5" || { echo "the scripts changed the source tree"; exit 1; }
[ "$had_skin_build" = yes ] || [ ! -e build-skingen ] || { echo "make-skin made build-skingen"; exit 1; }
echo "both scripts ran and made what is committed"
