# Shared by scripts/test and scripts/run.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# How this machine runs 32-bit Linux programs (and so 32-bit Wine):
#   native    the kernel runs them itself;
#   emulated  only through qemu's i386 user emulation (qemu-i386, registered with binfmt_misc
#             in a private user namespace by scripts/i386-emulated, or machine-wide already);
#   none      not at all (scripts/setup installs qemu where it can).
# A machine-wide i386 entry in binfmt_misc runs 32-bit programs through qemu even where the
# kernel could run them, so "native" is tried with that entry out of the way.
i386_mode() {
  local loader=/usr/lib/wine/wine
  if userns_binfmt; then
    (exec_in_binfmt_namespace "" "$loader" --version) >/dev/null 2>&1 && { echo native; return; }
  elif ! global_i386_entry && "$loader" --version >/dev/null 2>&1; then
    echo native; return
  fi
  if userns_binfmt && [ -n "$(qemu_i386)" ] || global_i386_entry; then
    echo emulated
  else
    echo none
  fi
}

# The architecture whose whole suite runs here: i686 where the kernel runs 32-bit programs,
# else x86_64 (the i686 build then runs its shipped32 tests emulated). VEXLO_ARCH overrides it.
runnable_arch() {
  if [ -n "${VEXLO_ARCH:-}" ]; then echo "$VEXLO_ARCH"; return; fi
  if [ "$(i386_mode)" = native ]; then echo i686; else echo x86_64; fi
}

# qemu's i386 user emulator: the newest one installed (qemu-user's static qemu-i386 from
# backports starts a 32-bit Wine program in seconds; 7.2's qemu-i386-static takes a minute
# per process, see WINE-NOTES.md).
qemu_i386() {
  local candidate
  for candidate in /usr/bin/qemu-i386 /usr/bin/qemu-i386-static; do
    [ -x "$candidate" ] && { readlink -f "$candidate"; return; }
  done
}

# binfmt_misc has one instance per user namespace (Linux 6.7 and later): an entry registered
# there is seen by the processes of that namespace only, never by the rest of the machine.
userns_binfmt() {
  unshare --user --map-root-user --mount sh -c \
    'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc' >/dev/null 2>&1
}

# A machine-wide, enabled binfmt_misc entry for i386 ELF programs, whoever registered it.
global_i386_entry() {
  local entry
  for entry in /proc/sys/fs/binfmt_misc/*; do
    [ -f "$entry" ] && grep -qx enabled "$entry" 2>/dev/null &&
      grep -q '^magic 7f454c4601010100000000000000000002000300' "$entry" && return 0
  done
  return 1
}

# The binfmt_misc line for qemu-i386: i386 ELF executables and shared objects; F opens the
# interpreter now, so it runs in any mount namespace.
i386_binfmt_line() {
  printf ':qemu-i386:M::%s:%s:%s:F' \
    '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00' \
    '\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff' "$1"
}

# exec_in_binfmt_namespace INTERPRETER COMMAND...: replaces this shell by COMMAND run in a
# new user and mount namespace with a binfmt_misc instance of its own, holding only
# qemu-i386 (INTERPRETER) or nothing (""). Files keep their owner: root inside is the
# caller outside. Call it in a subshell to go on afterwards.
exec_in_binfmt_namespace() {
  local interpreter=$1
  shift
  exec unshare --user --map-root-user --mount bash -c '
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc || exit 125
    if [ -n "$1" ]; then echo "$2" >/proc/sys/fs/binfmt_misc/register || exit 125; fi
    shift 2
    exec "$@"' exec_in_binfmt_namespace "$interpreter" "$(i386_binfmt_line "$interpreter")" "$@"
}

# with_i386_emulation COMMAND...: runs COMMAND where 32-bit programs run through qemu, and
# only there: the rest of the machine (other users' Wine prefixes, the x86_64 suite) stays
# as it is. Where 32-bit programs run already (natively or by a machine-wide entry),
# COMMAND runs as it is. scripts/i386-emulated is the same as a program.
with_i386_emulation() {
  "$root/scripts/i386-emulated" "$@"
}

# without_i386_emulation COMMAND...: runs COMMAND with a machine-wide qemu entry for i386 out
# of the way, so that a new 64-bit Wine prefix does not run its 32-bit set-up emulated
# (minutes instead of seconds). Elsewhere COMMAND runs as it is.
without_i386_emulation() {
  if global_i386_entry && [ "$(i386_mode)" != native ] && userns_binfmt; then
    (exec_in_binfmt_namespace "" "$@")
  else
    "$@"
  fi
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
