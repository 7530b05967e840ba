#!/usr/bin/env bash
# Drives the region selection under Wine with real pointer input (xdotool on the build's X
# display): a drag gives the region and its screen layer record, the screen shows the frozen
# picture darkened with the dragged rectangle undarkened, a plain click and Escape cancel.
#   region_check.sh BUILD WINE_ENV SCREENSHOT
set -euo pipefail
screenshot=$3
source "$(dirname "$0")/../../scripts/check_common.sh" "$1" "$2"
new_work_folder region_test region.log probe

read -r sw sh < <(xdpyinfo 2>/dev/null | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
[ -n "${sw:-}" ] || { sw=1920; sh=1080; }

# The probe's picture: left half (240, 200, 40), right half (60, 160, 230). Darkened by the
# veil (20, 20, 20) at alpha 60: c x 195 / 255 + 20 x 60 / 255.
left="240 200 40"
right="60 160 230"
dark() { python3 -c "import sys; print(' '.join(str(round(int(c) * 195 / 255 + 20 * 60 / 255)) for c in sys.argv[1:]))" "$@"; }
left_dark=$(dark $left)
right_dark=$(dark $right)

shot() { import -window root -depth 8 "rgb:$work/screen.rgb"; }
# pixel X Y: the colour at X, Y of the last shot as "R G B".
pixel() {
  python3 - "$work/screen.rgb" "$sw" "$1" "$2" <<'PY'
import sys
path, width, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
with open(path, 'rb') as f:
    f.seek((y * width + x) * 3)
    print(*f.read(3))
PY
}
# near "R G B" "R G B": every channel within 3.
near() {
  python3 -c "import sys; a=sys.argv[1].split(); b=sys.argv[2].split(); sys.exit(0 if all(abs(int(p)-int(q))<=3 for p,q in zip(a,b)) else 1)" "$1" "$2"
}
# shows X Y COLOUR...: the screen shows each colour at its point (bounded wait for a redraw).
shows() {
  for _ in $(seq 1 100); do
    shot
    local ok=1 args=("$@")
    for ((i = 0; i < ${#args[@]}; i += 3)); do
      near "$(pixel "${args[i]}" "${args[i+1]}")" "${args[i+2]}" || { ok=0; break; }
    done
    [ $ok = 1 ] && return 0
    sleep 0.1
  done
  return 1
}
start_probe() {
  rm -f "$log"
  xdotool mousemove 5 5
  start_program ./region_probe.exe "$name/region.log"
  wait_for "^pattern"
  wait_for "^ready"
  shows 100 100 "$left_dark" $((sw - 100)) $((sh - 100)) "$right_dark" \
    || fail "the selection window does not show the darkened picture"
}

echo "== a drag from the lower right to the upper left"
start_probe
x1=$((sw * 3 / 4)); y1=$((sh * 3 / 4)); x0=$((sw / 4 + 20)); y0=$((sh / 4 + 10))
xdotool mousemove $x1 $y1 mousedown 1
xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2))
xdotool mousemove $x0 $y0
# Inside the rectangle the picture is as it was, outside darkened, on both halves.
shows $((x0 + 10)) $((y0 + 10)) "$left" $((x1 - 10)) $((y1 - 10)) "$right" \
  $((x0 - 10)) $((y0 + 10)) "$left_dark" $((x1 + 10)) $((y1 - 10)) "$right_dark" \
  $((x0 + 10)) $((y0 - 10)) "$left_dark" \
  || fail "the dragged rectangle is not shown undarkened over the darkened picture"
mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot"
xdotool mouseup 1
wait_for "^record"
end_program
tr -d '\r' <"$log" | grep -qx "region $x0 $y0 $x1 $y1" || fail "the region is not $x0 $y0 $x1 $y1"
read -r _ sl st swf shf pl pt pw ph scaled < <(grep "^record" "$log" | tr -d '\r')
python3 - "$x0" "$y0" "$x1" "$y1" "$sw" "$sh" "$sl" "$st" "$swf" "$shf" "$pl" "$pt" "$pw" "$ph" "$scaled" <<'PY' || fail "the screen layer record is wrong: $(grep '^record' "$log")"
import sys
x0, y0, x1, y1, sw, sh = map(int, sys.argv[1:7])
sl, st, swf, shf, pl, pt, pw, ph = map(float, sys.argv[7:15])
scaled = int(sys.argv[15])
close = lambda a, b: abs(a - b) < 1e-6
ok = close(sl, x0 / sw) and close(st, y0 / sh) and close(swf, (x1 - x0) / sw) and close(shf, (y1 - y0) / sh)
ok = ok and pl == 0 and pt == 0
# The layer keeps the region's shape on the 16:9 picture.
ok = ok and abs(pw * 16 / (ph * 9) - (x1 - x0) / (y1 - y0)) < 1e-4
ok = ok and scaled == (0 if (sw, sh) == (1920, 1080) else 1)
if (sw, sh) == (1920, 1080):
    ok = ok and close(pw, swf) and close(ph, shf)
sys.exit(0 if ok else 1)
PY

echo "== a plain click cancels"
start_probe
xdotool mousemove $((sw / 2)) $((sh / 2)) click 1
wait_for "^cancel"
end_program
grep -q "^region" "$log" && fail "a plain click gave a region"

echo "== Escape cancels"
start_probe
xdotool key Escape
wait_for "^cancel"
end_program

echo PASS
