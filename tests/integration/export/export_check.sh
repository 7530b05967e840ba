#!/usr/bin/env bash
# Drives the Export action's real save dialog under Wine with real keyboard input (xdotool
# on the build's X display): keeping the proposed name writes FME.xml beside the program,
# another name writes that file, Escape writes nothing.
#   export_check.sh BUILD WINE_ENV
set -euo pipefail
source "$(dirname "$0")/../../scripts/check_common.sh" "$1" "$2"
new_work_folder export_test export.log probe
# Starts the probe, waits (bounded) for its save dialog and puts the pointer over it: with
# no window manager, keys go to the window under the pointer.
start_probe() {
  rm -f "$log"
  start_program ./export_probe.exe "$name/export.log"
  local dialog=
  for _ in $(seq 1 300); do
    dialog=$(xdotool search --name "^Export FME Profile$" 2>/dev/null | head -1) || true
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || fail "the save dialog did not open"
  xdotool mousemove --window "$dialog" 300 150
  sleep 0.5
}
# is_profile FILE: a UTF-16 profile with the probe's values and "stream" for the empty name.
is_profile() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
assert data[:2] == b'\xff\xfe', 'no byte-order mark'
text = data[2:].decode('utf-16-le')
assert text.startswith("<?xml version='1.0' encoding='UTF-16'?>"), text[:60]
for part in ('<datarate>2300;</datarate>', '<outputsize>1280x720;</outputsize>',
             '<url>rtmp://probe.example.org/live</url>', '<stream>stream</stream>',
             '<device>Stereo Mix (Probe)</device>', '<directory>C:\\Users</directory>'):
    assert part in text, part
assert text.count('<directory>') == 1
PY
}

rm -f "$bin/FME.xml"

echo "== Escape in the save dialog writes nothing"
start_probe
xdotool key Escape
wait_for "^stream"
end_program
grep -q "^outcome cancelled" "$log" || fail "Escape did not cancel"
[ ! -e "$bin/FME.xml" ] || fail "a cancelled export wrote FME.xml"

echo "== keeping the proposed name writes FME.xml beside the program"
start_probe
xdotool key Return
wait_for "^stream"
end_program
grep -q "^outcome saved" "$log" || fail "the export did not report success"
grep -q "^stream stream" "$log" || fail "the empty stream name was not replaced by 'stream'"
[ -f "$bin/FME.xml" ] || fail "FME.xml was not written beside the program"
is_profile "$bin/FME.xml" || fail "FME.xml is not the expected profile"
rm -f "$bin/FME.xml"

echo "== another name in the dialog"
start_probe
xdotool key ctrl+a
xdotool type --delay 20 "$name\\chosen"
xdotool key Return
wait_for "^stream"
end_program
grep -q "^outcome saved" "$log" || fail "the export did not report success"
[ -f "$work/chosen.xml" ] || fail "chosen.xml was not written (the default extension is xml)"
is_profile "$work/chosen.xml" || fail "chosen.xml is not the expected profile"
[ "$(ls "$work" | grep -c '\.tmp$' || true)" -eq 0 ] || fail "a temporary file was left"
echo PASS
