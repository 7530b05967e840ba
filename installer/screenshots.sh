#!/usr/bin/env bash
# Takes pictures of the installer's pages for the documentation: runs the installer (not
# silent) in a fresh Wine prefix of its own on a private Xvfb, goes through its pages with
# the keyboard and saves each page, cropped to the installer's window, as
# docs/screenshots/installer_<page>.png. Then uninstalls silently.
#
#   installer/screenshots.sh [BUILD]     BUILD: the x86_64 build folder (build/x86_64)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/x86_64}" && pwd)
wine_env=$root/scripts/wine-env
setup=$build/installer/VexloStreaming-Setup-$(cat "$build/vexlo-version").exe
out=$root/docs/screenshots
[ -f "$setup" ] || { echo "screenshots: $setup is missing; run scripts/package" >&2; exit 1; }

machine=$build/installer_screenshots
[ -d "$machine/wine" ] && "$wine_env" "$machine" stop || true
rm -rf "$machine"
mkdir -p "$machine" "$out"
cp "$build/vexlo-arch" "$machine/"
export VEXLO_PRIVATE_X=1
trap '"$wine_env" "$machine" stop' EXIT
"$wine_env" "$machine" start
DISPLAY=$(cat "$machine/wine/display")
export DISPLAY

# The visible top-level window whose title contains TITLE, waiting for it up to a minute.
find_window() {
  local id
  for _ in $(seq 1 600); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) && [ -n "$id" ] &&
      { echo "$id"; return; }
    sleep 0.1
  done
  echo "screenshots: no window \"$1\"" >&2
  return 1
}

# Saves the installer's window as installer_NAME.png, once the page has had time to draw.
shoot() {
  local name=$1 window=$2
  sleep 1.5  # let the page draw completely
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/installer_$name.png"
  echo "screenshots: $out/installer_$name.png"
}

# Presses a key in the installer: a click into its window gives it the keyboard first.
press() {
  local window=$1 key=$2
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 20)) $((Y + HEIGHT / 3)) click 1
  xdotool key "$key"
}

"$wine_env" "$machine" run "Z:${setup//\//\\}" >"$machine/setup.log" 2>&1 &
installer_pid=$!
window=$(find_window "Vexlo Streaming")
shoot welcome "$window"
press "$window" Return
shoot folder "$window"
press "$window" Return   # Install
# The finish page follows the last step of the installation, writing the uninstall entry:
# wait for that entry.
for _ in $(seq 1 600); do
  "$wine_env" "$machine" run reg query \
    'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VexloStreaming' /v EstimatedSize \
    >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 2
# Where 32-bit programs do not run, a warning says so before the finish page.
windows=$(xdotool search --onlyvisible --name "Vexlo Streaming" 2>/dev/null || true)
if [ "$(echo "$windows" | wc -w)" -gt 1 ]; then
  warning=$(echo "$windows" | grep -vx "$window" | tail -1)
  shoot warning "$warning"
  # Its one button, OK, sits in the middle of its bottom edge.
  eval "$(xdotool getwindowgeometry --shell "$warning")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 28)) click 1
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "Vexlo Streaming" 2>/dev/null | grep -qx "$warning" || break
    sleep 0.1
  done
fi
shoot finish "$window"
press "$window" Return   # Finish
wait "$installer_pid" || true

uninstaller='C:\Program Files\Vexlo Streaming\uninstall.exe'
"$wine_env" "$machine" run "$uninstaller" >"$machine/uninstall.log" 2>&1 &
window=$(find_window "Vexlo Streaming Uninstall")
shoot uninstall "$window"
press "$window" Return
sleep 3
