#!/bin/sh
# Pictures of the search page (a query typed, results shown) and of the
# filter sheet over it, at both widths, in the default and dark themes and
# in Arabic, under a virtual display, each in a fresh home folder.
# Usage: tools/search_gallery/screenshots.sh [build dir] [out dir]
set -eu
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export TVM_KDF_PROFILE=${TVM_KDF_PROFILE:-test}
build=${1:-build/test}
out=${2:-/tmp/search-gallery}
cmake --build "$build" --target search_gallery -j2
export CORELIB_NATIVE_LIB_DIR=${CORELIB_NATIVE_LIB_DIR:-$build/bin}
mkdir -p "$out"
shot() {
  home=$(mktemp -d)
  mkdir -p "$home/Documents"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_DOCUMENTS_DIR=$home/Documents \
    xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/search_gallery" "$@"
  rm -rf "$home"
}
for width in 767 1200; do
  for sheet in "" --filters; do
    name=page
    [ -n "$sheet" ] && name=filters
    shot --theme default --width "$width" $sheet --out "$out/search-$name-default-$width.png"
    shot --theme dark --width "$width" $sheet --out "$out/search-$name-dark-$width.png"
    shot --theme dark --language ar --width "$width" $sheet \
      --out "$out/search-$name-dark-ar-$width.png"
  done
done
echo "pictures in $out"
