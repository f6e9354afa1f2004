#!/bin/sh
# Screenshots of the application under a virtual X server, in a fresh home
# folder (so a fresh documents folder and fresh settings) each time.
#
#   tools/screenshot.sh OUT.png [tvm_screenshot options...]
#   e.g. tools/screenshot.sh /tmp/launch.png --width 767 --theme dark --language ar
#
# Uses the test build (build/test) unless TVM_BUILD_DIR names another.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TVM_BUILD_DIR:-$here/build/test}
out=$1
shift
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Documents"
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
XDG_DOCUMENTS_DIR=$home/Documents TVM_KDF_PROFILE=${TVM_KDF_PROFILE:-test} CORELIB_NATIVE_LIB_DIR=$build/bin \
ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s '-screen 0 1400x900x24' "$build/bin/tvm_screenshot" --out "$out" "$@"
