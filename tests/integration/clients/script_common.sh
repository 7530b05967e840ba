# Shared by the client test scripts: the build's programs, its Wine environment and display
# (check_common.sh), the camera under test (VEXLO_CLIENTS_CAMERA_MODULE / _NAME select a
# stand-in camera).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/check_common.sh" "$1" "$2"
camera_module=${VEXLO_CLIENTS_CAMERA_MODULE:-zelt_vcs.ax}
camera_name=${VEXLO_CLIENTS_CAMERA_NAME:-Vexlo Streaming VirtualCam}
# Each Windows program gets two minutes: a graph that hangs fails the test instead of
# holding it until ctest's own time-out.
wine_run() { timeout 120 "$wine_env" "$build" run "$@"; }
wine_run ./register_module.exe "$camera_module" || fail "cannot register $camera_module"
