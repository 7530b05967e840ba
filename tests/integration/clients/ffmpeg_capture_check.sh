#!/usr/bin/env bash
# ffmpeg 4.1 for Windows (scripts/setup fetches it from the npm registry into the build tree)
# captures the registered camera as everyday capture programs do: it picks a type from the
# camera's stream capabilities by size, frame rate and pixel format, and sets it. Each case of
# the table checks the size ffmpeg opened, that every packet is one whole picture, the frame
# rate reported, and the colours of a known scene (four solid blocks of an image layer) after
# ffmpeg converts the capture to RGB.
#   ffmpeg_capture_check.sh BUILD WINE_ENV
set -euo pipefail
source "$(dirname "$0")/script_common.sh"

arch=$(cat "$build/vexlo-arch")
ffmpeg_exe=$(cd "$build/.." && pwd)/third_party/ffmpeg-$arch/ffmpeg.exe
[ -f "$ffmpeg_exe" ] || fail "no $ffmpeg_exe: run scripts/setup"

work=$(mktemp -d "$bin/ffmpeg_capture_test.XXXXXX")
name=$(basename "$work")
settings='HKLM\Software\Korvel\OnlineStreaming'
reg_run() { "$wine_env" "$build" run reg "$@" /reg:32 >/dev/null 2>&1; }
# The value of a setting as reg.exe prints it (empty when missing).
reg_value() {
  { "$wine_env" "$build" run reg query "$settings" /v "$1" /reg:32 2>/dev/null || true; } |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p" | tr -d '\r'
}
old_profile=$(reg_value 'Current Profile')
old_resolution=$(reg_value 'Current OutPutRes')
restore() {
  if [ -n "$old_profile" ]; then reg_run add "$settings" /v 'Current Profile' /t REG_SZ /d "$old_profile" /f
  else reg_run delete "$settings" /v 'Current Profile' /f || true; fi
  if [ -n "$old_resolution" ]; then
    reg_run add "$settings" /v 'Current OutPutRes' /t REG_DWORD /d "$((old_resolution))" /f
  else reg_run delete "$settings" /v 'Current OutPutRes' /f || true; fi
  rm -rf "$work"
}
trap restore EXIT

windows_work="Z:${work//\//\\}"
python3 "$here/ffmpeg_scene.py" write "$work" "$windows_work"
reg_run add "$settings" /v 'Current Profile' /t REG_SZ /d "$windows_work\\scene.pro" /f
# The studio's main window chose 720p: offered first, and the size of a plain connection.
reg_run add "$settings" /v 'Current OutPutRes' /t REG_DWORD /d 1 /f
DISPLAY=$display xdotool mousemove 0 0

frames=6
# size (or "default": no size, rate or format asked), ffmpeg's pixel format (or "-"), rate,
# and the colour tolerance (the YUV formats go through BT.601 and back). A representative
# subset of sizes x formats x rates: each size, format and rate several times, every
# format at two sizes at least; the whole product would take ten times as long.
cases=(
  "default - 30 2"
  "1920x1080 bgr24 25 2"
  "1920x1080 nv12 60 8"
  "1280x720 yuyv422 60 8"
  "1280x720 yuv420p 25 8"
  "854x480 bgr0 30 2"
  "640x360 yuyv422 30 8"
  "640x360 yuv420p 60 8"
  "640x480 bgr24 30 2"
)
failed=0
echo "asked: size  format    fps | opened: format  size       fps | packets  result"
for case in "${cases[@]}"; do
  read -r size format rate tolerance <<<"$case"
  options=()
  if [ "$size" = default ]; then
    size=1280x720
  else
    options+=(-video_size "$size" -framerate "$rate")
    [ "$format" = - ] || options+=(-pixel_format "$format")
  fi
  width=${size%x*} height=${size#*x}
  log=$work/ffmpeg.log
  rm -f "$work/packets.crc" "$work/frames.rgb"
  status=0
  # A real-time buffer of several 1080p pictures: ffmpeg's own 3 MB holds none whole.
  wine_run "$ffmpeg_exe" -hide_banner -f dshow -rtbufsize 64M "${options[@]}" \
    -i "video=$camera_name" \
    -map 0 -frames:v "$frames" -c:v copy -f framecrc "$name\\packets.crc" \
    -map 0 -frames:v "$frames" -pix_fmt rgb24 -f rawvideo "$name\\frames.rgb" \
    >"$log" 2>&1 || status=$?
  stream=$(grep -m1 'Stream #0:0: Video' "$log" || true)
  problems=()
  [ "$status" -eq 0 ] || problems+=("ffmpeg exited with $status")
  grep -q "Invalid buffer size" "$log" && problems+=("short packets")
  grep -q ", ${width}x${height}[ ,]" <<<"$stream" || problems+=("not opened at ${size}")
  grep -q " $rate fps" <<<"$stream" || problems+=("not $rate fps")
  # Every packet is one whole picture of the format at that size.
  case $format in
    bgr24|-) expected=$(( (width * 3 + 3) / 4 * 4 * height )) ;;
    bgr0) expected=$((width * height * 4)) ;;
    yuyv422) expected=$((width * height * 2)) ;;
    nv12|yuv420p) expected=$((width * height * 3 / 2)) ;;
  esac
  sizes=$(grep -v '^#' "$work/packets.crc" 2>/dev/null | awk -F', *' '{print $5}' | sort -u | tr '\n' ' ')
  packets=$(grep -vc '^#' "$work/packets.crc" 2>/dev/null || true)
  [ "$sizes" = "$expected " ] && [ "$packets" -ge "$frames" ] ||
    problems+=("packets of '$sizes' bytes, expected $expected")
  colours=$(python3 "$here/ffmpeg_scene.py" check "$work/frames.rgb" "$width" "$height" "$frames" \
    "$tolerance" 2>&1) || problems+=("colours wrong")
  opened_format=$(grep -oE ', (bgr24|bgr0|yuyv422|nv12|yuv420p),' <<<"$stream" | tr -d ', ')
  opened_size=$(grep -oE '[1-9][0-9]*x[1-9][0-9]*' <<<"$stream" | head -1)
  opened_rate=$(grep -oE '[0-9.]+ fps' <<<"$stream" | head -1)
  printf '%-11s %-9s %-3s | %-15s %-10s %-6s | %-8s %s\n' "$size" "$format" "$rate" \
    "$opened_format" "$opened_size" "$opened_rate" "${packets:-0}" \
    "$( [ ${#problems[@]} -eq 0 ] && echo ok || echo FAIL)"
  if [ ${#problems[@]} -gt 0 ]; then
    failed=1
    printf '  problem: %s\n' "${problems[@]}"
    echo "$colours" | sed 's/^/  /'
    tail -n 15 "$log" | sed 's/^/  ffmpeg: /'
  fi
done
[ "$failed" -eq 0 ] || fail "ffmpeg did not capture every case right"
echo PASS
