#!/usr/bin/env bash
# tools/picture_bench/run.sh BUILD: writes 8000 x 8000 pictures (8- and 16-bit PNG, JPEG,
# BMP) with ImageMagick into BUILD/picture_bench, then runs picture_bench under BUILD's Wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "$1" && pwd)
out=$build/picture_bench
mkdir -p "$out"
# picture NAME FORMAT OPTIONS...: a smooth gradient under a soft checkerboard, made once.
picture() {
  local name=$1 format=$2
  shift 2
  [ -s "$out/$name" ] && return
  convert -size 8000x8000 gradient:'#2050c0-#f0a030' \
    \( -size 8000x8000 pattern:checkerboard -blur 0x2 \) -compose multiply -composite \
    "$@" "$format:$out/$name.tmp"
  mv "$out/$name.tmp" "$out/$name"
}
picture huge8.png PNG24 -depth 8
picture huge16.png PNG48 -depth 16
picture huge.jpg JPEG -quality 90
picture huge.bmp BMP3 -type TrueColor
ls -l "$out"
"$root/scripts/wine-env" "$build" run "$build/bin/picture_bench.exe" "Z:${out//\//\\}"
