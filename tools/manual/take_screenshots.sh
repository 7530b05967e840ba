#!/usr/bin/env bash
# Takes the user manual's screenshots from the running studio under Wine, on the build's X
# display, driving it with real pointer and key input (xdotool) as a user would:
#   tools/manual/take_screenshots.sh BUILD [OUTDIR]
# OUTDIR defaults to docs/manual/images. Run it by hand when the studio's look changes and
# commit the pictures after looking at each one; the build never runs it.
#
# The desktop gets a made-up game picture as its background; the studio's window is dragged
# to the lower right so that a screen layer can show the picture's upper left, and a scene of
# a screen region, a logo, a title and a marquee is built through the add menu.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
out=$(mkdir -p "${2:-$root/docs/manual/images}" && cd "${2:-$root/docs/manual/images}" && pwd)
wine_env=$root/scripts/wine-env
work=$(mktemp -d /tmp/vexlo-manual-shots.XXXXXX)
studio=
cleanup() {
  [ -n "$studio" ] && kill "$studio" 2>/dev/null || true
  "$wine_env" "$build" stop
  rm -rf "$work"
}
trap cleanup EXIT

"$wine_env" "$build" start
export DISPLAY=$(cat "$build/wine/display")
winpath() { echo "Z:${1//\//\\}"; }
reg_set() {  # NAME TYPE DATA
  "$wine_env" "$build" run reg add 'HKLM\Software\Korvel\OnlineStreaming' /v "$1" /t "$2" /d "$3" /f \
    >/dev/null 2>&1
  "$wine_env" "$build" run reg add 'HKLM\Software\Wow6432Node\Korvel\OnlineStreaming' /v "$1" /t "$2" \
    /d "$3" /f >/dev/null 2>&1 || true
}
# Nothing below is measured: the pauses only give the studio time to draw on a busy machine.
pause() { sleep "${1:-3}"; }

# ---- the pictures the scene shows
convert -size 1920x1080 gradient:'#0b1d3a'-'#f08a4b' \
  -fill '#ffd36b' -draw "circle 1400,470 1400,380" \
  -fill '#2b2d5c' -draw "polygon 0,820 260,560 520,760 820,480 1120,780 1400,600 1700,800 1920,640 1920,1080 0,1080" \
  -fill '#15173a' -draw "polygon 0,940 300,780 640,920 980,760 1320,930 1640,820 1920,900 1920,1080 0,1080" \
  -fill '#ffffff' -font DejaVu-Sans-Bold -pointsize 64 -draw "text 80,140 'SKY RUNNER'" \
  -fill '#ffe08a' -font DejaVu-Sans -pointsize 36 -draw "text 84,200 'Level 3  -  Score 12 480'" \
  "$work/desktop.png"
convert -size 360x120 xc:'#c8102e' -fill white -font DejaVu-Sans-Bold -pointsize 44 -gravity center \
  -draw "text 0,-14 'MY CHANNEL'" -font DejaVu-Sans -pointsize 22 -draw "text 0,32 'live every Friday'" \
  "$work/logo.png"
# display sets the root window's background and ends with status 1 on a server without a window
# manager; the background stays.
display -window root "$work/desktop.png" || true

# ---- a fresh start: the encoder check done, an empty scene, 720p
reg_set "Have Check FME" REG_DWORD 1
reg_set "Current Profile" REG_SZ "$(winpath "$work/manual.pro")"
reg_set "Current OutPutRes" REG_DWORD 1

cd "$build/bin"
"$wine_env" "$build" run ./VexloStreaming.exe >/dev/null 2>&1 &
studio=$!

# The position "X Y" of the first visible window of exactly W x H pixels, once there is one.
window_of_size() {  # W H
  for _ in $(seq 1 120); do
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
      read -r x y w h < <(xdotool getwindowgeometry --shell "$id" |
        awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
      if [ "$w" = "$1" ] && [ "$h" = "$2" ]; then echo "$x $y"; return 0; fi
    done
    sleep 1
  done
  echo "take_screenshots: no window of $1 x $2 appeared" >&2
  return 1
}
click() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; }
drag() {  # X0 Y0 X1 Y1
  xdotool mousemove "$1" "$2" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $(($1 + ($3 - $1) * step / 8)) $(($2 + ($4 - $2) * step / 8))
    sleep 0.15
  done
  xdotool mouseup 1
}
shoot() {  # NAME X Y W H
  import -window root -crop "$4x$5+$2+$3" +repage "$out/$1.png"
  echo "took $out/$1.png"
}

read -r mx my < <(window_of_size 990 720)
pause 8
# The window is dragged by its top strip to the lower right corner of the screen.
drag $((mx + 400)) $((my + 20)) $((930 + 400)) $((360 + 20))
pause
read -r mx my < <(window_of_size 990 720)
px=$((mx + 25)) py=$((my + 73))  # the preview's top-left corner
add_item() {  # the add menu's item at menu point X Y
  click $((mx + 80)) $((my + 639))
  pause 2
  click $((mx + 36 + $1)) $((my + 497 + $2))
  pause 3
}

# ---- a screen layer: the upper left of the desktop, chosen on the darkened screen
click $((mx + 80)) $((my + 639))
pause 2
click $((mx + 36 + 30)) $((my + 497 + 63))
pause 5
xdotool mousemove 40 40 mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((40 + 848 * step / 6)) $((40 + 477 * step / 6))
  sleep 0.2
done
pause 2
import -window root -resize 1280x720 "$out/region_selection.png"
echo "took $out/region_selection.png"
xdotool mouseup 1
pause 5
# It comes in at the top left of the picture; its lower right corner drags it to full width.
drag $((px + 414)) $((py + 232)) $((px + 938)) $((py + 520))
pause

# ---- an image layer: the logo
add_item 30 37
read -r dx dy < <(window_of_size 386 128)
click $((dx + 329)) $((dy + 58))  # BROWSE
pause 4
xdotool type --delay 40 "$(winpath "$work/logo.png")"
xdotool key Return
pause 3
shoot image_dialog $((dx - 20)) $((dy - 20)) 426 168
click $((dx + 226)) $((dy + 97))  # OK
pause 4
# The logo comes in at a fifth of the picture; it goes to the upper right.
drag $((px + 188 + 60)) $((py + 106 + 40)) $((px + 760 + 60)) $((py + 20 + 40))
pause

# ---- a title
add_item 30 11
read -r dx dy < <(window_of_size 387 236)
click $((dx + 300)) $((dy + 58))  # the end of the text field
xdotool key End
for _ in $(seq 1 20); do xdotool key BackSpace; done
xdotool type --delay 40 "Welcome to the stream!"
pause 2
shoot text_dialog $((dx - 20)) $((dy - 20)) 427 276
click $((dx + 227)) $((dy + 205))  # OK
pause 4
# The title comes in at the upper left; it goes down to the middle of the picture.
drag $((px + 200)) $((py + 76)) $((px + 250)) $((py + 300))
pause

# ---- a marquee along the bottom
add_item 30 11
read -r dx dy < <(window_of_size 387 236)
click $((dx + 300)) $((dy + 58))
xdotool key End
for _ in $(seq 1 20); do xdotool key BackSpace; done
xdotool type --delay 40 "Thanks for watching - new episode every Friday at 8 pm"
click $((dx + 34)) $((dy + 142))  # Marquee
pause 1
click $((dx + 227)) $((dy + 205))  # OK
pause 4
# The marquee band starts near the top; it moves down to the foot of the picture.
drag $((px + 470)) $((py + 80)) $((px + 470)) $((py + 460))
pause
# The 5-pixel strip at the preview's left edge holds no layer: two presses there drop the
# selection, so no red frame shows.
click $((px + 2)) $((py + 300))
pause 1
click $((px + 2)) $((py + 300))
xdotool mousemove $((mx + 700)) $((my + 40))
pause 4
shoot main_window "$mx" "$my" 990 720

# ---- the add menu, open
click $((mx + 80)) $((my + 639))
pause 3
shoot add_menu "$mx" $((my + 440)) 500 280
xdotool key Escape
pause 2

# ---- the channel dialog
click $((mx + 183)) $((my + 60))
pause 3
read -r dx dy < <(window_of_size 387 190)
shoot channel_dialog $((dx - 20)) $((dy - 20)) 427 230
click $((dx + 316)) $((dy + 173))  # Cancel
pause 2

# ---- the export's save dialog
click $((mx + 888)) $((my + 656))
pause 5
id=$(xdotool search --onlyvisible --name "Export FME Profile" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$id")"
shoot export_dialog "$X" "$Y" "$WIDTH" "$HEIGHT"
xdotool key Escape
pause 2
