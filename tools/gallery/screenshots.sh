#!/bin/sh
# Pictures of the controls gallery at both widths, in the three themes and in
# Arabic, under a virtual display. Usage: tools/gallery/screenshots.sh [build dir] [out dir]
set -eu
# The sanitizer build reports leaks of the system libraries at exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
build=${1:-build/test}
out=${2:-/tmp/controls-gallery}
cmake --build "$build" --target controls_gallery -j3
mkdir -p "$out"
# The QR code is drawn by the core library built next to the gallery.
export CORELIB_NATIVE_LIB_DIR=${CORELIB_NATIVE_LIB_DIR:-$(cd "$build/bin" && pwd)}
for width in 767 1200; do
  for theme in default dark light; do
    xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/controls_gallery" \
      --theme "$theme" --width "$width" --out "$out/controls-$theme-$width.png"
  done
  xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/controls_gallery" \
    --theme dark --language ar --width "$width" --menu --out "$out/controls-dark-ar-$width.png"
  # A form of stacked cells: editing with an error, viewing with the copy button.
  for theme in default dark; do
    xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/controls_gallery" --page forms \
      --theme "$theme" --width "$width" --out "$out/forms-$theme-$width.png"
  done
  xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/controls_gallery" --page forms \
    --theme dark --language ar --width "$width" --out "$out/forms-dark-ar-$width.png"
  # The link, date, file and choice cells, editing beside viewing.
  for theme in default dark; do
    xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/controls_gallery" --page cells \
      --theme "$theme" --width "$width" --out "$out/cells-$theme-$width.png"
  done
  xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/controls_gallery" --page cells \
    --theme dark --language ar --width "$width" --out "$out/cells-dark-ar-$width.png"
  # The password assistant, the passphrase choice and the rotate form.
  for theme in default dark; do
    xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/controls_gallery" --page passwords \
      --theme "$theme" --width "$width" --out "$out/passwords-$theme-$width.png"
  done
  xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/controls_gallery" --page passwords \
    --theme dark --language ar --width "$width" --out "$out/passwords-dark-ar-$width.png"
  # Tags with suggestions, the one-time code and the deletion confirmation.
  for theme in default dark; do
    xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/controls_gallery" --page confirm \
      --theme "$theme" --width "$width" --out "$out/confirm-$theme-$width.png"
  done
  xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/controls_gallery" --page confirm \
    --theme dark --language ar --width "$width" --out "$out/confirm-dark-ar-$width.png"
done
# The system messages over the transfers page with a row in each state.
if cmake --build "$build" --target messages_gallery -j3; then
  for width in 767 1200; do
    for theme in default dark light; do
      xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/messages_gallery" \
        --theme "$theme" --width "$width" --out "$out/messages-$theme-$width.png"
    done
    xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/messages_gallery" \
      --theme dark --language ar --width "$width" --out "$out/messages-dark-ar-$width.png"
  done
fi
echo "pictures in $out"
