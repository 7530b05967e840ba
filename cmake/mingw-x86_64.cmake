# 64-bit Windows: the same sources, for 64-bit hosts and for machines that cannot run
# 32-bit Linux processes (and so no 32-bit Wine).
set(VEXLO_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
