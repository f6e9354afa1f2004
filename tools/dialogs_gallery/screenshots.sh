#!/bin/sh
# Pictures of the app bar with an open alert and an open progress overlay, at
# both widths, in the default and dark themes and in Arabic, under a virtual
# display. Usage: tools/dialogs_gallery/screenshots.sh [build dir] [out dir]
set -eu
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
build=${1:-build/test}
out=${2:-/tmp/dialogs-gallery}
cmake --build "$build" --target dialogs_gallery -j3
mkdir -p "$out"
shot() {
  xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/dialogs_gallery" "$@"
}
for width in 767 1200; do
  for dialog in alert progress; do
    for theme in default dark; do
      shot --theme "$theme" --width "$width" --dialog "$dialog" --out "$out/$dialog-$theme-$width.png"
    done
    shot --theme dark --language ar --width "$width" --dialog "$dialog" \
      --out "$out/$dialog-dark-ar-$width.png"
  done
done
echo "pictures in $out"
