#!/bin/sh
# Usage: tools/l10n/catalogue_sheet.sh BUILD_DIR OUT_DIR WIDTH CODE...
# Builds the sheet renderer against BUILD_DIR's catalogue library (build that first with
# the tvm_l10n target) and writes OUT_DIR/<code>-<width>.png for every code, under Xvfb.
set -eu
build=$1; out=$2; width=$3; shift 3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mkdir -p "$out"
flags=""
grep -q 'TVM_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" && flags="-fsanitize=address,undefined"
g++ -std=c++20 -fPIC $flags -I"$root/src/l10n" -I"$build/src/generated/l10n" -I"$build/src/generated" \
    "$here/catalogue_sheet.cpp" "$build/src/libtvm_l10n.a" \
    $(pkg-config --cflags --libs Qt6Widgets) -o "$out/catalogue_sheet"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
for code in "$@"; do
    xvfb-run -a -s '-screen 0 1400x900x24' "$out/catalogue_sheet" "$code" "$width" "$out/$code-$width.png"
done
