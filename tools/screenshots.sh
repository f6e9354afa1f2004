#!/bin/sh
# Pictures of pages of the interface (tools/screenshot) under a virtual X
# server, one for each page, width, theme and language given, each run in a
# fresh home folder (so a fresh documents folder and fresh settings), named
# PAGE-THEME-LANGUAGE-WIDTH.png.
#
#   tools/screenshots.sh [--pages "controls forms"] [--widths "767 1200"]
#                        [--themes "default dark"] [--languages "en ar"]
#                        [--out DIR] [-- tvm_screenshot options...]
#
# By default every page (tvm_screenshot --list), widths 767 and 1200, the
# default and dark themes, English and Arabic, into /tmp/shots. Options after
# -- go to every run, so they must be options of every page named, e.g.
#   tools/screenshots.sh --pages dialogs --out /tmp/progress -- --dialog progress
#   tools/screenshots.sh --pages app --widths 767 -- --signup Ada --location /settings
# and --focus NAME (every page has it) shows the focus on the control of that
# object name as the keyboard leaves it, ring included:
#   tools/screenshots.sh --pages secret-forms -- --mode edit --focus NAME
#
# Builds the tool first, in the test build (build/test) unless TVM_BUILD_DIR
# names another.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${TVM_BUILD_DIR:-$here/build/test}
pages=
widths="767 1200"
themes="default dark"
languages="en ar"
out=/tmp/shots
while [ $# -gt 0 ]; do
  case $1 in
    --pages) pages=$2; shift 2 ;;
    --widths) widths=$2; shift 2 ;;
    --themes) themes=$2; shift 2 ;;
    --languages) languages=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "unknown option $1 (see the head of $0)" >&2; exit 2 ;;
  esac
done

cmake --build "$build" --target tvm_screenshot --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-4}"
tool=$build/bin/tvm_screenshot
# The sanitizer build reports the system libraries' leaks at exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export TVM_KDF_PROFILE=${TVM_KDF_PROFILE:-test}
export CORELIB_NATIVE_LIB_DIR=${CORELIB_NATIVE_LIB_DIR:-$build/bin}
if [ -z "$pages" ]; then
  pages=$(QT_QPA_PLATFORM=offscreen "$tool" --list | cut -d' ' -f1)
fi
mkdir -p "$out"

home=
trap 'if [ -n "$home" ]; then rm -rf "$home"; fi' EXIT
failed=0
for page in $pages; do
  for width in $widths; do
    for theme in $themes; do
      for language in $languages; do
        home=$(mktemp -d)
        mkdir -p "$home/Documents"
        HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
          XDG_DOCUMENTS_DIR=$home/Documents \
          xvfb-run -a -s '-screen 0 1400x900x24' "$tool" --page "$page" --width "$width" \
          --theme "$theme" --language "$language" \
          --out "$out/$page-$theme-$language-$width.png" "$@" || failed=$((failed + 1))
        rm -rf "$home"
        home=
      done
    done
  done
done
echo "pictures in $out"
if [ "$failed" -gt 0 ]; then
  echo "$failed pictures failed" >&2
  exit 1
fi
