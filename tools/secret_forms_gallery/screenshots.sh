#!/bin/sh
# Pictures of the login form in the create, view and edit modes at both
# widths, in the default and dark themes and in Arabic, under a virtual
# display. Usage: tools/secret_forms_gallery/screenshots.sh [build dir] [out dir]
set -eu
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export TVM_KDF_PROFILE=${TVM_KDF_PROFILE:-test}
build=${1:-build/test}
out=${2:-/tmp/secret-forms-gallery}
cmake --build "$build" --target secret_forms_gallery -j2
export CORELIB_NATIVE_LIB_DIR=${CORELIB_NATIVE_LIB_DIR:-$build/bin}
mkdir -p "$out"
shot() {
  xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/secret_forms_gallery" "$@"
}
for width in 767 1200; do
  for mode in create view edit; do
    for theme in default dark; do
      shot --theme "$theme" --width "$width" --mode "$mode" --out "$out/login-$mode-$theme-$width.png"
    done
    shot --theme dark --language ar --width "$width" --mode "$mode" \
      --out "$out/login-$mode-dark-ar-$width.png"
  done
done
echo "pictures in $out"
