#!/usr/bin/env bash
# tools/picture_bench/run.sh BUILD [FOLDER [STEP...]]: has BUILD's picture_bench write 8000 x
# 8000 pictures (8- and 16-bit PNG, baseline and progressive JPEG, BMP) into FOLDER (by
# default BUILD/picture_bench), where missing, then runs it on them under BUILD's Wine,
# through every step or the ones named.
set -euo pipefail
build=$(cd "$1" && pwd)
out=${2:-$build/picture_bench}
mkdir -p "$out"
out=$(cd "$out" && pwd)
folder="Z:${out//\//\\}"
wine_env=$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env
"$wine_env" "$build" run "$build/bin/picture_bench.exe" --write "$folder"
ls -l "$out"
"$wine_env" "$build" run "$build/bin/picture_bench.exe" "$folder" "${@:3}"
