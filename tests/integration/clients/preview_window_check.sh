#!/usr/bin/env bash
# The capture graph builder's preview path shows the camera in Wine's own Video Renderer
# window: the encoder stand-in opens it over the whole screen and a screenshot of the X
# display must show the camera's picture, the empty scene.
#   preview_window_check.sh BUILD WINE_ENV
set -euo pipefail
source "$(dirname "$0")/script_common.sh"

work=$(mktemp -d "$bin/preview_window_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
name=$(basename "$work")
export DISPLAY=$display
xdotool mousemove 300 200

# A grey desktop: a black screen below can then only be the preview window.
convert -size 64x64 xc:gray50 "$work/grey.png"
display -window root "$work/grey.png" || true
import -window root -depth 8 "rgb:$work/before.rgb"
if python3 "$here/picture_check.py" "$work/before.rgb" 1920 1080 300 200 32 0.5 >/dev/null; then
  fail "the screen is black before the preview: the check would prove nothing"
fi

wine_run ./FlashMediaLiveEncoder.exe --device "$camera_name" --size 1920x1080 --fps 25 \
  --seconds 12 --preview on --save-frame none --out "$name" &
encoder=$!
# The window comes up once the graph runs, later on a loaded machine: look again each second
# while the encoder stand-in still runs.
shown=no
sleep 3
for attempt in 1 2 3 4 5 6 7; do
  import -window root -depth 8 "rgb:$work/shot.rgb"
  if python3 "$here/picture_check.py" "$work/shot.rgb" 1920 1080 300 200 32 0.99 >"$work/check.txt"; then
    shown=yes
    break
  fi
  sleep 1
done
wait "$encoder" || fail "the encoder stand-in exited with $?"
[ "$shown" = yes ] || { cat "$work/check.txt"; fail "the screen does not show the camera's picture"; }
echo PASS
