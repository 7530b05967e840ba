#!/usr/bin/env bash
# Wine's AVI Mux records the camera into our stream sink; Debian's ffprobe and ffmpeg must
# read the file back: raw BGR24 at the recorded size and rate, showing the empty scene.
#   avi_record_check.sh BUILD WINE_ENV
set -euo pipefail
source "$(dirname "$0")/script_common.sh"

work=$(mktemp -d "$bin/avi_record_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
name=$(basename "$work")
DISPLAY=$display xdotool mousemove 600 300

# Wine 8's AVI Mux now and then dereferences a null output stream on its first sample and
# the recorder dies with it (a crash or a hang, never a wrong file): such a run is tried
# again, twice at most. Any other failure fails at once.
for attempt in 1 2 3; do
  status=0
  wine_run ./avi_recorder.exe --device "$camera_name" --size 640x360 --fps 25 --seconds 3 \
    --out "$name\\capture.avi" || status=$?
  [ "$status" -eq 0 ] && break
  [ "$status" -ge 124 ] && [ "$attempt" -lt 3 ] || fail "avi_recorder exited with $status"
  echo "avi_recorder died (status $status) in Wine's AVI Mux; attempt $((attempt + 1))"
  rm -f "$work/capture.avi"
done
[ -s "$work/capture.avi" ] || fail "no file written"

probe=$(ffprobe -v error -select_streams v:0 -count_frames \
  -show_entries stream=codec_name,width,height,pix_fmt,nb_read_frames -of default=nw=1 \
  "$work/capture.avi")
echo "$probe"
grep -qx 'codec_name=rawvideo' <<<"$probe" || fail "not raw video"
grep -qx 'width=640' <<<"$probe" || fail "wrong width"
grep -qx 'height=360' <<<"$probe" || fail "wrong height"
grep -qx 'pix_fmt=bgr24' <<<"$probe" || fail "not BGR24"
frames=$(sed -n 's/^nb_read_frames=//p' <<<"$probe")
# 3 s at 25 frames per second, less what the start of the graph costs.
[ "$frames" -ge 60 ] && [ "$frames" -le 80 ] || fail "$frames frames decoded, expected 60 to 80"

ffmpeg -v error -i "$work/capture.avi" -vf 'select=eq(n\,20)' -frames:v 1 -f rawvideo \
  -pix_fmt rgb24 "$work/frame.rgb"
# The pointer at (600, 300) of a 1920 x 1080 screen lands at (200, 100) of the picture,
# scaled to a third of its size.
python3 "$here/picture_check.py" "$work/frame.rgb" 640 360 200 100 11 || fail "unexpected picture"
echo PASS
