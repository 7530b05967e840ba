#!/usr/bin/env bash
# Runs install_flow_test.exe in a Wine prefix of its own, made fresh for this run (a user's
# PC on which the product was never installed), with its own X display and wineserver.
#
#   install_flow.sh BUILD WINE_ENV INSTALLER PREVIOUS_INSTALLER SHIPPED_BIN
set -euo pipefail
build=$1 wine_env=$2 installer=$3 previous=$4 shipped_bin=$5

for file in "$installer" "$previous"; do
  if [ ! -f "$file" ]; then
    echo "install_flow: $file is missing; scripts/package makes it (after both builds)" >&2
    exit 1
  fi
done

machine=$build/install_flow
[ -d "$machine/wine" ] && "$wine_env" "$machine" stop || true
rm -rf "$machine"
mkdir -p "$machine"
cp "$build/vexlo-arch" "$machine/"
export VEXLO_PRIVATE_X=1
trap '"$wine_env" "$machine" stop' EXIT
"$wine_env" "$machine" start

# Windows sees the build folder through drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
export VEXLO_INSTALLER=$(windows_path "$installer")
export VEXLO_INSTALLER_PREVIOUS=$(windows_path "$previous")
export VEXLO_SHIPPED_BIN=$(windows_path "$shipped_bin")
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  export VEXLO_RUNS_32BIT=1
else
  export VEXLO_RUNS_32BIT=0
  echo "install_flow: this machine runs no 32-bit programs; the 32-bit cases are skipped"
fi
cd "$build/bin"
"$wine_env" "$machine" run "$build/bin/install_flow_test.exe" "${@:6}"
