#!/usr/bin/env bash
# Drives the control gallery under Wine with real pointer input (xdotool on the build's X
# display) and checks what it reports and what the screen shows.
#   gallery_check.sh BUILD WINE_ENV IMAGES
set -euo pipefail
images=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/check_common.sh" "$1" "$2"
new_work_folder gallery_test gallery.log gallery

# The log lines after line FROM.
since() { tail -n +"$(($1 + 1))" "$log"; }
# Client coordinates of the gallery (at 20, 20 on the screen) to screen coordinates.
at() { echo $((20 + $1)) $((20 + $2)); }

xdotool mousemove 5 1000
start_program ./skin_gallery.exe --log "$name/gallery.log" --companion
wait_for "^ready companion"
wait_for "^ready gallery"
wait_for "^compose gallery"

echo "== the composed screen shows the background"
# The composition is logged when the picture is handed over; on a loaded machine the X
# screen shows it a moment later.
shows_background() {
  import -window root -depth 8 "rgb:$work/rest.rgb"
  for point in "720 320" "51 38"; do
    python3 "$here/pixels.py" expect "$work/rest.rgb" 1920 1080 $point "$images/151.png:20:20" \
      || return 1
  done
}
for _ in $(seq 1 20); do shows_background >/dev/null && break; sleep 0.5; done
shows_background || fail "the screen does not show the background image"

echo "== a real pointer move shows the button's hover look"
python3 "$here/pixels.py" differ "$images/234.png" 10 4 "$images/235.png" 10 4 \
  || fail "hover and normal images are alike: the hover check would prove nothing"
before=$(count "^compose gallery")
xdotool mousemove $(at 60 631)
wait_for "^compose gallery" "$before"
import -window root -depth 8 "rgb:$work/hover.rgb"
python3 "$here/pixels.py" expect "$work/hover.rgb" 1920 1080 $((20 + 46)) $((20 + 631)) \
  "$images/151.png:20:20" "$images/234.png:56:647" || fail "the button does not show its hover image"

echo "== a windowless button pressed and released outside: no click, one redraw"
xdotool mousedown 1
wait_for "^end down"
xdotool mousemove $(at 600 300)
xdotool mouseup 1
wait_for "^end up"
release=$(grep -n "^begin up" "$log" | tail -1 | cut -d: -f1)
redraws=$(since "$release" | sed '/^end up/q' | grep -c "^skin-redraw" || true)
[ "$redraws" -eq 1 ] || fail "the release outside sent $redraws redraws, not 1"
[ "$(count '^skin-click 4$')" -eq 0 ] || fail "the release outside clicked the button"

echo "== Compose again and again keeps the window's size"
sizes=$(grep "^compose gallery" "$log" | awk '{print $5}' | sort -u)
[ "$sizes" = "990x720" ] || fail "the gallery's size changed across compositions: $sizes"

echo "== a check box click shows the unchanged state until SetCheck"
xdotool mousemove $(at 380 633) click 1
wait_for "^set-check 7"
grep -q "^skin-click 7 shown=0 check=0$" "$log" || fail "the box did not show its old state at the click"
grep -q "^set-check 7 shown=1$" "$log" || fail "SetCheck did not show the new state"

echo "== a radio clears its group in every window and no other group"
initial=$(grep "^radios" "$log" | head -1)
for expected in 1043:1 1030:1 1041:0; do
  [[ " $initial " == *" $expected "* ]] || fail "the radios start as '$initial' (wanted $expected)"
done
xdotool mousemove $(at 176 467) click 1
wait_for "^command 1041"
radios=$(grep "^radios" "$log" | tail -1)
for expected in 1041:1 1040:0 1042:0 1043:0 1030:1 1031:0 1044:0; do
  [[ " $radios " == *" $expected "* ]] || fail "after checking 1041 the radios are '$radios' (wanted $expected)"
done

echo "== a press on CImageCheckBox2 outside its square does nothing"
xdotool mousemove $(at 150 427) click 1
xdotool mousemove $(at 47 427) click 1
wait_for "^command 1025"
[ "$(count '^command 1025')" -eq 1 ] || fail "the press beside the square produced a click command"
grep -q "^command 1025 checked=1$" "$log" || fail "the press beside the square flipped the box"

echo "== slider: press, drag past the end, release outside the window"
xdotool mousemove $(at 405 630) mousedown 1
wait_for "^end down" 1
press=$(grep -n "^begin down" "$log" | tail -1 | cut -d: -f1)
since "$press" | sed '/^end down/q' | grep -q "^skin-click 14" && fail "the press sent a click"
xdotool mousemove 1500 900
wait_for "^skin-click 14 value=1.000 dragging=1"
xdotool mouseup 1
wait_for "^skin-click 14 value=1.000 dragging=0"
after_release=$(count "^skin-click 14")
# Moves with the button up must not move the slider: sweep over it, then a sure event.
xdotool mousemove $(at 420 630) mousemove $(at 450 630) mousemove $(at 60 631)
before=$(count "^compose gallery")
xdotool mousemove $(at 70 631) mousemove $(at 600 300)
wait_for "^compose gallery" "$before"
[ "$(count '^skin-click 14')" -eq "$after_release" ] || fail "moves with the button up changed the slider"

echo "== the warning box answers Cancel and OK"
xdotool mousemove $(at 81 531) click 1
wait_for "^shown warning"
read -r wx wy < <(grep "^ready warning" "$log" | tail -1 | awk '{print $3, $4}')
[ "$wx $wy" = "320 320" ] || fail "the warning box opened at $wx,$wy, not 300,300 from the gallery"
xdotool mousemove $((wx + 251)) $((wy + 71)) click 1
wait_for "^warning-result"
grep -q "^warning-result 2$" "$log" || fail "Cancel did not answer IDCANCEL"
xdotool mousemove $(at 81 531) click 1
wait_for "^shown warning" 1
xdotool mousemove $((wx + 181)) $((wy + 71)) click 1
wait_for "^warning-result" 1
grep -q "^warning-result 1$" "$log" || fail "OK did not answer IDOK"

echo "== the close button ends the gallery"
xdotool mousemove $(at 972 17) click 1
wait_for "^closed"
end_program
echo PASS
