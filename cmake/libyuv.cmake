# libyuv, compiled from Debian's source package (fetched by scripts/setup) as a static
# library with our own toolchain: SIMD scaling and colour conversion without code of ours.
# Only the x86 sources are taken, and no JPEG support.

include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)
vexlo_debian_source(libyuv VEXLO_LIBYUV_DIR)

file(GLOB vexlo_libyuv_sources CONFIGURE_DEPENDS "${VEXLO_LIBYUV_DIR}/source/*.cc")
list(FILTER vexlo_libyuv_sources EXCLUDE REGEX
     "/(.*_(neon|neon64|msa|mmi|lsx|lasx|win)|mjpeg_decoder|mjpeg_validate|convert_jpeg)\\.cc$")

add_library(vexlo_libyuv STATIC ${vexlo_libyuv_sources})
target_include_directories(vexlo_libyuv SYSTEM PUBLIC "${VEXLO_LIBYUV_DIR}/include")
# Someone else's code: its warnings are not ours to fix.
target_compile_options(vexlo_libyuv PRIVATE -w -O2)
