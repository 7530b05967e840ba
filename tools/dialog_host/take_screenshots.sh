#!/usr/bin/env bash
# Screenshots of the three dialogs as dialog_host shows them on the build's X display.
#   tools/dialog_host/take_screenshots.sh BUILD OUTDIR
# Writes OUTDIR/text_dialog.png, image_dialog.png and channel_dialog.png: each dialog with a
# margin of its stand-in main window round it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
"$root/scripts/wine-env" "$build" start
export DISPLAY=$(cat "$build/wine/display")
cd "$build/bin"

shoot() {  # NAME DIALOG CROP [ARGS...]
  local name=$1 dialog=$2 crop=$3
  shift 3
  # The host ends by its time-out; the picture is taken while it shows the dialog.
  timeout 14 "$root/scripts/wine-env" "$build" run ./dialog_host.exe --dialog "$dialog" "$@" \
    >/dev/null 2>&1 &
  sleep 10  # the dialog opens and composes; nothing here is measured
  import -window root -crop "$crop" +repage "$out/$name.png"
  wait || true
}

# The main window stand-in lies at (100, 100); the dialogs open 250 to its right and 150
# (text, channel) or 50 (image) below its top.
shoot text_dialog text 427x276+330+230 --fonts "Tahoma;DejaVu Sans;Liberation Sans"
shoot image_dialog image 426x168+330+130
shoot channel_dialog channel 427x230+330+230 --current-url rtmp://live.twitch.tv/app --current-key ""
"$root/scripts/wine-env" "$build" stop
