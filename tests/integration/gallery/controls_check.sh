#!/usr/bin/env bash
# Drives the input-control gallery (skin_gallery.exe --controls) under Wine with real
# pointer, wheel and keyboard input (xdotool on the build's X display): the edit field, the
# combo boxes and the layer list, checked through what the gallery logs.
#   controls_check.sh BUILD WINE_ENV
set -euo pipefail
source "$(dirname "$0")/../../scripts/check_common.sh" "$1" "$2"
new_work_folder controls_test gallery.log gallery
fail_log_lines=60

# Waits until the last state line matches PATTERN (an extended regular expression).
wait_state() {
  for _ in $(seq 1 300); do
    grep "^state " "$log" 2>/dev/null | tail -1 | grep -Eq -- "$1" && return 0
    sleep 0.1
  done
  fail "the state never became '$1'; last: $(grep '^state ' "$log" | tail -1)"
}
last_state() { grep "^state " "$log" | tail -1; }
field() { last_state | sed -E "s/.* $1=([^ ]*).*/\1/"; }
# Client coordinates of the gallery (at 20, 20 on the screen) to screen coordinates.
at() { echo $((20 + $1)) $((20 + $2)); }
# A click that the gallery has surely seen: the press and the release each logged.
press_at() {
  local downs ups
  downs=$(count "^state ")
  xdotool mousemove $(at "$1" "$2") click 1
  wait_for "^state " "$downs"
}

xdotool mousemove 5 1000
start_program ./skin_gallery.exe --controls --log "$name/gallery.log"
wait_for "^ready controls"
wait_state "edit='Marquee demo\.\.\.' caret=14 "

echo "== typing at the caret, backspace and delete"
press_at 350 58          # right of the text: the caret goes to its end
wait_state "hotkeys=1"   # the field has the focus: its clipboard keys are held
xdotool type --delay 50 "ab"
wait_state "edit='Marquee demo\.\.\.ab' caret=16 "
xdotool key BackSpace
wait_state "edit='Marquee demo\.\.\.a' caret=15 "
xdotool key Delete       # the field's delete also removes the character before the caret
wait_state "edit='Marquee demo\.\.\.' caret=14 "

echo "== a double click selects everything; typing replaces it"
xdotool mousemove $(at 120 58) click --repeat 2 --delay 80 1
sleep 0.5
xdotool type --delay 50 "abcabc"
wait_state "edit='abcabc' caret=5 "

echo "== a drag over the second 'abc' and a typed character replace just that part"
xdotool key Left Left Left
wait_state "edit='abcabc' caret=2 "
x3=$(field caretx)        # width of "abc"
[ "$x3" -gt 4 ] || fail "the width of 'abc' is $x3"
xdotool mousemove $(at $((59 + x3 - 1)) 58) mousedown 1
xdotool mousemove $(at 200 58) mousemove $(at 340 58) mouseup 1
sleep 0.3
xdotool type "Q"
wait_state "edit='abcQ' caret=3 "

echo "== copy and paste through the clipboard keys"
xdotool mousemove $(at 120 58) click --repeat 2 --delay 80 1
sleep 0.5
xdotool key ctrl+c
press_at 350 58
xdotool key Left Left    # caret after "ab"
wait_state "edit='abcQ' caret=1 "
xdotool key ctrl+v
wait_state "edit='ababcQcQ' caret=1 "

echo "== the clipboard keys are free again once another window has the focus"
before=$(count "^probe-hotkey")
xdotool mousemove $(at 461 58) click 1
wait_for "^probe-hotkey" "$before"
grep "^probe-hotkey" "$log" | tail -1 | grep -q "^probe-hotkey 1 edit-hotkeys=0$" \
  || fail "another window could not take Ctrl+V after the field lost the focus"
# Hovering the field does not take the keys back.
xdotool mousemove $(at 100 58) mousemove $(at 110 58)
before=$(count "^probe-hotkey")
xdotool mousemove $(at 461 58) click 1
wait_for "^probe-hotkey" "$before"
grep "^probe-hotkey" "$log" | tail -1 | grep -q "^probe-hotkey 1 edit-hotkeys=0$" \
  || fail "hovering the field took the clipboard keys"
wait_state "hotkeys=0"

echo "== the size list opens, and a row chooses, closes and notifies"
press_at 232 90
wait_state "size=1:0:46x76 "
before=$(count "^selchange")
press_at 232 147          # "70"
wait_for "^selchange" "$before"
grep "^selchange" "$log" | tail -1 | grep -q "size=2$" || fail "choosing 70 did not select item 2"
wait_state "size=0:2:46x19 "

echo "== a press on the row border chooses nothing and keeps the list open"
press_at 232 90
wait_state "size=1:2:46x76 "
before=$(count "^selchange")
press_at 232 119
sleep 0.5
[ "$(count "^selchange")" -eq "$before" ] || fail "a press on the border between rows chose a row"
wait_state "size=1:2:46x76 "

echo "== an outside press closes the list and shrinks its window"
press_at 600 300
wait_state "size=0:2:46x19 "
before=$(count "^command below")
xdotool mousemove $(at 232 129) click 1   # the control the list had covered
wait_for "^command below" "$before"
last_state | grep -q "size=0:2:" || fail "the press on the control below reached the closed list"

echo "== the wheel scrolls the font list only while it is open"
press_at 114 90           # open
wait_state "font=1:0:0 "
press_at 114 90           # closed again; the box keeps the focus
wait_state "font=0:0:0 "
xdotool mousemove $(at 114 90) click 5
sleep 0.5
last_state | grep -Eq "font=0:0:0 .* thumb=0$" || fail "the wheel scrolled a closed list: $(last_state)"
press_at 114 90
wait_state "font=1:0:0 "
xdotool click 5
wait_state "font=1:1:1 .* thumb=106$"
xdotool click 5 click 5 click 5
wait_state "font=1:2:2 "   # seven faces: rows 2 to 6 are the last five
xdotool click 4
wait_state "font=1:2:2 .* thumb=319$"
# The down arrow steps the thumb; taking the focus, it leaves its list open.
xdotool mousemove $(at 173 190) click 1
wait_state "font=1:2:2 .* thumb=425$"
before=$(count "^selchange")
press_at 114 109          # the top row
wait_for "^selchange" "$before"
wait_state "font=0:"

echo "== layer list: select, eye, drag onto another row, remove to empty"
grep -q "^rows 3:Camera:1:0 2:Text:1:0 1:Image:1:0 0:Screen:1:0$" "$log" || fail "the four rows were not added on top"
before=$(count "^layer-selected")
xdotool mousemove $(at 242 639) click 1          # second row: Text
wait_for "^layer-selected" "$before"
grep "^layer-selected" "$log" | tail -1 | grep -q " 2:Text:1:1 " || fail "the press did not select the Text row"
before=$(count "^layer-visibility")
xdotool mousemove $(at 139 622) click 1          # the first row's eye
wait_for "^layer-visibility" "$before"
grep "^layer-visibility" "$log" | tail -1 | grep -q "^layer-visibility 3 0$" || fail "the eye did not hide layer 3"
[ "$(count '^layer-moved')" -eq 0 ] || fail "the eye click moved a row"
xdotool mousemove $(at 242 673) mousedown 1      # the last row: Screen, id 0
xdotool mousemove $(at 242 660) mousemove $(at 242 640) mousemove $(at 242 623) mouseup 1
wait_for "^layer-moved"
grep "^layer-moved" "$log" | tail -1 | grep -q "^layer-moved 3 0 after=0$" \
  || fail "the drop did not report target 3 and row 0 (ids from before the move)"
before=$(count "^rows ")
xdotool mousemove $(at 461 58) click 1            # the probe logs the rows
wait_for "^rows " "$before"
grep "^rows " "$log" | tail -1 | grep -q "^rows 3:Screen:1:[01] 2:Camera:0:[01] 1:Text:1:[01] 0:Image:1:[01]$" \
  || fail "the rows after the move: $(grep '^rows ' "$log" | tail -1)"
for left in 3 2 1 0; do
  before=$(count "^removed")
  # A different place each time: two quick presses at one place would make a double click.
  xdotool mousemove $(at $((50 + 15 * left)) 676) click 1
  wait_for "^removed" "$before"
  rows=$(grep "^removed" "$log" | tail -1 | wc -w)
  [ "$rows" -eq $((left + 1)) ] || fail "after a removal $((rows - 1)) rows remain, not $left"
done
# The emptied list still composes and takes presses.
before=$(count "^layer-selected")
xdotool mousemove $(at 242 639) click 1
wait_for "^layer-selected" "$before"

echo "== the close button ends the gallery"
xdotool mousemove $(at 972 17) click 1
wait_for "^closed"
end_program
echo PASS
