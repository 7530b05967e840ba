#!/usr/bin/env bash
# tools/picture_bench/run.sh BUILD: has BUILD's picture_bench write 8000 x 8000 pictures (8- and
# 16-bit PNG, baseline and progressive JPEG, BMP) into BUILD/picture_bench, where missing, then
# runs it on them under BUILD's Wine.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$build/picture_bench
bench=$build/bin/picture_bench.exe
folder="Z:${out//\//\\}"
"$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env" "$build" run "$bench" --write "$folder"
ls -l "$out"
"$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env" "$build" run "$bench" "$folder"
