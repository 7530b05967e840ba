# Shared by the test scripts that run the build's Windows programs under Wine and check them
# from Linux (xdotool, ImageMagick, ffprobe):
#   source .../tests/scripts/check_common.sh BUILD WINE_ENV
# sets build, wine_env, bin and display (exported as DISPLAY, for xdotool and ImageMagick),
# moves into bin, and gives fail; new_work_folder, start_program, end_program, count and
# wait_for serve the scripts that drive one program and read the log it writes.
build=$1
wine_env=$2
bin=$build/bin
# The X display the Wine programs use: the caller's, else the build's private one.
if [ -n "${DISPLAY:-}" ] && [ "${VEXLO_PRIVATE_X:-0}" != 1 ]; then
  display=$DISPLAY
else
  display=$(cat "$build/wine/display")
fi
export DISPLAY=$display
cd "$bin"

# What the messages call the program under test ("probe", "gallery"), its process and its log.
program_label=program
program=
log=
# Set to show only the last lines of a long log when a check fails.
fail_log_lines=

# fail MESSAGE: says what failed and shows the program's log, then ends the script.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "$log" ]; then
    echo "--- $program_label log${fail_log_lines:+ (last $fail_log_lines lines)}" >&2
    tail -n "${fail_log_lines:-+1}" "$log" >&2 || true
  fi
  exit 1
}

# new_work_folder PREFIX LOG_FILE LABEL: a fresh folder bin/PREFIX.XXXXXX as $work, with $name
# its name relative to bin (the path the Windows programs, started in bin, are given) and $log
# the file LOG_FILE in it that the program named LABEL writes. At exit the program still
# running is killed and the folder removed.
new_work_folder() {
  work=$(mktemp -d "$bin/$1.XXXXXX")
  name=$(basename "$work")
  log=$work/$2
  program_label=$3
  trap 'cleanup_work_folder' EXIT
}
cleanup_work_folder() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
  rm -rf "$work"
}

# start_program PROGRAM ARGS...: runs a program of bin in the background, five minutes at most.
start_program() {
  timeout 300 "$wine_env" "$build" run "$@" &
  program=$!
}
# end_program: waits for the program started last; its failure fails the script.
end_program() {
  wait "$program" || fail "the $program_label exited with $?"
  program=
}

# count PATTERN: how many lines of the log match PATTERN (0 while there is no log).
count() {
  local n
  n=$(grep -c -- "$1" "$log" 2>/dev/null) || true
  echo "${n:-0}"
}
# wait_for PATTERN [COUNT]: waits (bounded) until the log holds more than COUNT (0) lines
# matching PATTERN.
wait_for() {
  local pattern=$1 more_than=${2:-0}
  for _ in $(seq 1 300); do
    [ "$(count "$pattern")" -gt "$more_than" ] && return 0
    sleep 0.1
  done
  fail "the $program_label never logged '$pattern'"
}
