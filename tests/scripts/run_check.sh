#!/usr/bin/env bash
# scripts/run as a newcomer meets it: the build's programs started in a Wine prefix made new
# (a machine that never ran the studio, without the encoder) on a private X display. The
# main window (990 x 720) must show with the encoder notice over it within the bound; the
# notice answered "Continue" with the pointer lets it go, and the empty scene's preview shows
# the hint; `scripts/run stop` ends the studio
# and the private X server. Pictures of both moments go to SCREENSHOTS.
#   run_check.sh BUILD SCREENSHOTS
set -euo pipefail
build=$(cd "$1" && pwd)
shots=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
bound=240  # seconds for the first window, the making of the prefix included

# A build folder of its own: the build's programs, a Wine environment made here.
fresh=$(mktemp -d "$build/run_check.XXXXXX")
ln -s "$build/bin" "$fresh/bin"
cp "$build/vexlo-arch" "$fresh/"
run() { VEXLO_PRIVATE_X=1 VEXLO_RUN_BUILD=$fresh VEXLO_RUN_TIMEOUT=$bound "$root/scripts/run" "$@"; }
cleanup() {
  run stop >/dev/null 2>&1 || true
  rm -rf "$fresh"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$fresh/wine/studio.log" ] && tail -n 20 "$fresh/wine/studio.log" >&2
  exit 1
}

started=$(date +%s%3N)
run start || fail "scripts/run start did not bring up the main window within $bound s"
echo "main window after $(( $(date +%s%3N) - started )) ms"
export DISPLAY
DISPLAY=$(cat "$fresh/wine/display")

# window_of W H: the visible "Vexlo Streaming" window of that size.
window_of() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Vexlo Streaming$' 2>/dev/null); do
    xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $1x$2" && { echo "$id"; return 0; }
  done
  return 1
}
# wait_window W H: window_of, polled. A search can also fail outright while the studio makes
# or ends other windows (xdotool ends on the X error of a window gone mid-search).
wait_window() {
  local _
  for _ in $(seq 1 60); do window_of "$1" "$2" && return 0; sleep 0.5; done
  return 1
}
main=$(wait_window 990 720) || fail "no 990 x 720 main window"
notice=$(wait_window 387 190) || fail "no encoder notice on a machine without the encoder"
mkdir -p "$shots"
sleep 2  # the preview's first frames
import -window root "$shots/first_start.png"

# "Continue" (its centre in the notice: 325, 173) with the pointer.
xdotool mousemove --window "$notice" 325 173 click 1
for _ in $(seq 1 60); do window_of 387 190 >/dev/null || break; sleep 0.5; done
window_of 387 190 >/dev/null && fail "\"Continue\" did not close the notice"
wait_window 990 720 >/dev/null || fail "the main window went with the notice"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "990x720+$X+$Y" +repage "$shots/main_window_first_start.png"
# The empty scene's hint in the preview: one line of text in its own flat colour (#C8CDD4).
hint=$(convert "$shots/main_window_first_start.png" -fill black +opaque '#C8CDD4' -fill white -opaque '#C8CDD4' \
  -format '%[fx:round(mean*w*h)]' info:)
echo "hint pixels: $hint"
[ "$hint" -gt 1000 ] || fail "no hint in the empty scene's preview ($hint pixels of its colour)"

studio=$(cat "$fresh/wine/studio.pid")
xvfb=$(cat "$fresh/wine/xvfb.pid")
run stop >/dev/null
for _ in $(seq 1 40); do
  kill -0 "$studio" 2>/dev/null || kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.25
done
kill -0 "$studio" 2>/dev/null && fail "the studio still runs after scripts/run stop"
kill -0 "$xvfb" 2>/dev/null && fail "the private X server still runs after scripts/run stop"
echo "PASS"
