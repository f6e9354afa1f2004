#!/bin/sh
# Pictures of the custom-field section (view, edit, edit mode) and of the
# field-type, field-label, rename-field and file-info dialogs, at both
# widths, in the default and dark themes and in Arabic, under a virtual
# display. Usage: tools/fields_gallery/screenshots.sh [build dir] [out dir]
set -eu
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
build=${1:-build/test}
out=${2:-/tmp/fields-gallery}
cmake --build "$build" --target fields_gallery -j2
mkdir -p "$out"
shot() {
  xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/fields_gallery" "$@"
}
for width in 767 1200; do
  for show in view edit edit-mode field-type field-label rename-field file-info image; do
    for theme in default dark; do
      shot --theme "$theme" --width "$width" --show "$show" --out "$out/$show-$theme-$width.png"
    done
    shot --theme dark --language ar --width "$width" --show "$show" \
      --out "$out/$show-dark-ar-$width.png"
  done
done
echo "pictures in $out"
