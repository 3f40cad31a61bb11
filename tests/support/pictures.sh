# Picture comparison for the tests written in bash (netpbm), sourced by them.

# A picture's pixels as netpbm data (a PNG keeps its alpha channel).
pixels() {
  case "$1" in
    *.png) pngtopam -alphapam "$1" ;;
    *.jpg) jpegtopnm -quiet "$1" ;;
    *.bmp) bmptopnm -quiet "$1" ;;
    *) return 1 ;;
  esac
}

# Whether two pictures show the same: the same width, height and channels, no
# sample more than 8 levels apart and 0.25 levels apart on average. Qt's raster
# code paints a few pixels one level off on some processors, and JPEG spreads
# such a level over its 8 x 8 block; anything painted differently (a text, a
# shape, a colour) is far outside.
same_picture() {
  local scratch max mean
  scratch=$(mktemp -d)
  if pixels "$1" > "$scratch/a.pam" && pixels "$2" > "$scratch/b.pam" &&
    pamarith -difference "$scratch/a.pam" "$scratch/b.pam" > "$scratch/difference.pam" 2> /dev/null; then
    max=$(pamsumm -max -brief "$scratch/difference.pam")
    mean=$(pamsumm -mean -brief "$scratch/difference.pam")
  fi
  rm -rf "$scratch"
  [ -n "${max:-}" ] && awk -v max="$max" -v mean="$mean" 'BEGIN { exit !(max <= 8 && mean <= 0.25) }'
}
