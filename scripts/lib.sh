# Shared by scripts/test and scripts/run.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The architecture whose binaries this machine can run under Wine: i686 when 32-bit Linux
# programs (and so the 32-bit Wine loader) run here, else x86_64. VEXLO_ARCH overrides it.
runnable_arch() {
  if [ -n "${VEXLO_ARCH:-}" ]; then echo "$VEXLO_ARCH"; return; fi
  if /usr/lib/wine/wine --version >/dev/null 2>&1; then echo i686; else echo x86_64; fi
}

# build ARCH [TESTS=ON|OFF]: configure (once) and build build/ARCH.
build() {
  local arch=$1 tests=${2:-ON}
  cmake -S "$root" -B "$root/build/$arch" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" -DVEXLO_TESTS="$tests" >/dev/null
  cmake --build "$root/build/$arch"
}

# package: make the installer from the built flavours (the i686 build's studio and filters,
# the x86_64 build's camera) and print its path.
package() {
  cmake --build "$root/build/x86_64" --target vexlo_installer
  echo "package: $root/build/x86_64/installer/VexloStreaming-Setup-$(cat "$root/build/x86_64/vexlo-version").exe"
}
