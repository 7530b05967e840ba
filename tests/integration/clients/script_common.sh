# Shared by the client test scripts: the build's programs, its Wine environment and display,
# the camera under test (VEXLO_CLIENTS_CAMERA_MODULE / _NAME select a stand-in camera).
build=$1
wine_env=$2
bin=$build/bin
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
camera_module=${VEXLO_CLIENTS_CAMERA_MODULE:-zelt_vcs.ax}
camera_name=${VEXLO_CLIENTS_CAMERA_NAME:-Vexlo Streaming VirtualCam}
# The X display the Wine programs use: the caller's, else the build's private one.
if [ -n "${DISPLAY:-}" ] && [ "${VEXLO_PRIVATE_X:-0}" != 1 ]; then
  display=$DISPLAY
else
  display=$(cat "$build/wine/display")
fi
# Each Windows program gets two minutes: a graph that hangs fails the test instead of
# holding it until ctest's own time-out.
wine_run() { timeout 120 "$wine_env" "$build" run "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$bin"
wine_run ./register_module.exe "$camera_module" || fail "cannot register $camera_module"
