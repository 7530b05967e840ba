#!/usr/bin/env bash
# Takes the user manual's screenshots from the running studio and its dialogs under Wine, on
# the build's X display, with real pointer and key input (xdotool):
#   tools/manual/take_screenshots.sh BUILD [OUTDIR]
# OUTDIR defaults to docs/manual/images. Run it by hand when the studio's look changes and
# commit the pictures after looking at each one; the build never runs it.
#
# The desktop gets a made-up game picture as its background. The studio starts with an example
# scene (manual_scene.exe: the desktop's upper left, a logo, a title and a marquee) and its
# window is dragged to the lower right, clear of the region its screen layer shows. The
# region selection and the export's save dialog come from manual_actions.exe, the three
# dialogs from dialog_host.exe, each beside the running studio.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
out=$(mkdir -p "${2:-$root/docs/manual/images}" && cd "${2:-$root/docs/manual/images}" && pwd)
wine_env=$root/scripts/wine-env
work=$(mktemp -d /tmp/vexlo-manual-shots.XXXXXX)
helper=
# The files the scene shows lie where a user keeps such files, so the dialogs show a
# believable path: the prefix's public pictures folder and a program folder of its own.
pictures=$build/wine/prefix/drive_c/users/Public/Pictures
program_folder="$build/wine/prefix/drive_c/Program Files/Vexlo Streaming"
cleanup() {
  [ -n "$helper" ] && kill "$helper" 2>/dev/null || true
  "$wine_env" "$build" stop
  rm -rf "$work" "$program_folder"
  rm -f "$pictures/my_channel_logo.png" "$pictures/my_scene.pro"
}
trap cleanup EXIT

"$wine_env" "$build" start
mkdir -p "$pictures" "$program_folder"
logo_path='C:\users\Public\Pictures\my_channel_logo.png'
scene_path='C:\users\Public\Pictures\my_scene.pro'
export DISPLAY=$(cat "$build/wine/display")
run() { "$wine_env" "$build" run "$@"; }
settings_key='HKLM\Software\Korvel\OnlineStreaming'
[ "$(cat "$build/vexlo-arch")" = x86_64 ] && settings_key='HKLM\Software\Wow6432Node\Korvel\OnlineStreaming'
reg_set() { run reg add "$settings_key" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1; }
# Nothing below is measured: the pauses only give the programs time to draw on a busy machine.
pause() { sleep "${1:-3}"; }

# The position "X Y" of the first visible window of exactly W x H pixels, once there is one.
window_of_size() {  # W H
  local id x y w h
  for _ in $(seq 1 60); do
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
      read -r x y w h < <(xdotool getwindowgeometry --shell "$id" 2>/dev/null |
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
# Runs a helper program in the background until end_helper.
start_helper() { run "$@" >"$work/helper.log" 2>&1 & helper=$!; }
end_helper() {
  for _ in $(seq 1 30); do kill -0 "$helper" 2>/dev/null || break; sleep 1; done
  kill "$helper" 2>/dev/null || true
  wait "$helper" 2>/dev/null || true
  helper=
}

# ---- the pictures: a desktop background and the logo of the image layer
convert -size 1920x1080 gradient:'#0b1d3a'-'#f08a4b' \
  -fill '#ffd36b' -draw "circle 1400,470 1400,380" \
  -fill '#2b2d5c' -draw "polygon 0,820 260,560 520,760 820,480 1120,780 1400,600 1700,800 1920,640 1920,1080 0,1080" \
  -fill '#15173a' -draw "polygon 0,940 300,780 640,920 980,760 1320,930 1640,820 1920,900 1920,1080 0,1080" \
  -fill '#ffffff' -font DejaVu-Sans-Bold -pointsize 64 -draw "text 80,140 'SKY RUNNER'" \
  -fill '#ffe08a' -font DejaVu-Sans -pointsize 36 -draw "text 84,200 'Level 3  -  Score 12 480'" \
  "$work/desktop.png"
convert -size 360x120 xc:'#c8102e' -fill white -font DejaVu-Sans-Bold -pointsize 44 -gravity center \
  -draw "text 0,-14 'MY CHANNEL'" -font DejaVu-Sans -pointsize 22 -draw "text 0,32 'live every Friday'" \
  "$pictures/my_channel_logo.png"
# display sets the root window's background and ends with status 1 on a server without a
# window manager; the background stays.
display -window root "$work/desktop.png" || true

cd "$build/bin"
# ---- the studio with the example scene: the encoder check done, 720p chosen
run ./manual_scene.exe "$scene_path" "$logo_path"
reg_set "Have Check FME" REG_DWORD 1
reg_set "Current Profile" REG_SZ "$scene_path"
reg_set "Current OutPutRes" REG_DWORD 1
run ./VexloStreaming.exe >/dev/null 2>&1 &
read -r mx my < <(window_of_size 990 720)
pause 8
# Dragged by its top strip to the lower right corner of the screen.
drag $((mx + 400)) $((my + 20)) $((930 + 400)) $((360 + 20))
pause
read -r mx my < <(window_of_size 990 720)
# The pointer rests outside the studio and the screen layer's region.
xdotool mousemove 5 1075
pause 6
shoot main_window "$mx" "$my" 990 720

# ---- a game in the picture: a test game in the screen layer's region, hooked by the studio
start_helper ./d3d11game.exe --size 900x500 --position 10,10 --fps 60 --seconds 20
pause 10
xdotool mousemove 5 1075
shoot game_capture "$mx" "$my" 990 720
end_helper
pause 2

# ---- the add menu, open
click $((mx + 80)) $((my + 639))
pause 3
shoot add_menu "$mx" $((my + 440)) 520 280
xdotool key Escape
xdotool mousemove 5 1075
pause 2

# ---- the region selection: a drag over the desktop's upper left, taken half way
start_helper ./manual_actions.exe region
window_of_size 1920 1080 >/dev/null
pause 3
xdotool mousemove 40 40 mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((40 + 848 * step / 6)) $((40 + 477 * step / 6))
  sleep 0.2
done
pause 2
import -window root -resize 1280x720 "$out/region_selection.png"
echo "took $out/region_selection.png"
xdotool mouseup 1
end_helper

# ---- the export's save dialog, from a program folder as installed
cp manual_actions.exe "$program_folder/"
start_helper "$program_folder/manual_actions.exe" export
pause 4
id=
for _ in $(seq 1 60); do
  id=$(xdotool search --onlyvisible --name "Export FME Profile" 2>/dev/null | head -n 1) && [ -n "$id" ] && break
  sleep 1
done
[ -n "$id" ] || { echo "take_screenshots: no save dialog" >&2; exit 1; }
pause 2
eval "$(xdotool getwindowgeometry --shell "$id")"
shoot export_dialog "$X" "$Y" "$WIDTH" "$HEIGHT"
xdotool key Escape
end_helper

# ---- the three dialogs, each over dialog_host's stand-in main window, with a margin of it
shoot_dialog() {  # NAME W H [dialog_host ARGS...]
  local name=$1 w=$2 h=$3
  shift 3
  start_helper ./dialog_host.exe --timeout-ms 60000 "$@"
  read -r dx dy < <(window_of_size "$w" "$h")
  pause 3
  if [ "$name" = image_dialog ]; then
    click $((dx + 329)) $((dy + 58))  # BROWSE
    pause 4
    xdotool type --delay 40 "$logo_path"
    xdotool key Return
    pause 3
    xdotool mousemove 5 1075
    pause 1
  fi
  shoot "$name" $((dx - 20)) $((dy - 20)) $((w + 40)) $((h + 40))
  xdotool key Escape
  kill "$helper" 2>/dev/null || true
  end_helper
}
shoot_dialog text_dialog 387 236 --dialog text-edit --fonts "Tahoma;DejaVu Sans;Liberation Sans" \
  --edit-id 2 --edit-text "Welcome to the stream!" --edit-face Tahoma --edit-size 50 \
  --edit-colour 16777215 --edit-marquee 0
shoot_dialog image_dialog 386 128 --dialog image
shoot_dialog channel_dialog 387 190 --dialog channel --current-url rtmp://live.twitch.tv/app --current-key ""
