# libyuv, compiled from Debian's source package (fetched by scripts/setup) as a static
# library with our own toolchain: SIMD scaling and colour conversion without code of ours.
# Only the x86 sources are taken, and no JPEG support.

file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/libyuv.version" VEXLO_LIBYUV_VERSION LIMIT_COUNT 1)
set(VEXLO_LIBYUV_DIR "${CMAKE_SOURCE_DIR}/build/third_party/libyuv" CACHE PATH
    "libyuv's extracted Debian source package")

if(NOT EXISTS "${VEXLO_LIBYUV_DIR}/.debian-version")
  message(FATAL_ERROR "libyuv's sources are missing in ${VEXLO_LIBYUV_DIR}: run scripts/setup")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_CURRENT_LIST_DIR}/libyuv.version" "${VEXLO_LIBYUV_DIR}/.debian-version")
file(STRINGS "${VEXLO_LIBYUV_DIR}/.debian-version" vexlo_libyuv_found LIMIT_COUNT 1)
if(NOT vexlo_libyuv_found STREQUAL VEXLO_LIBYUV_VERSION)
  message(FATAL_ERROR "libyuv ${vexlo_libyuv_found} found in ${VEXLO_LIBYUV_DIR}, but the build "
                      "expects ${VEXLO_LIBYUV_VERSION}: run scripts/setup")
endif()

file(GLOB vexlo_libyuv_sources CONFIGURE_DEPENDS "${VEXLO_LIBYUV_DIR}/source/*.cc")
list(FILTER vexlo_libyuv_sources EXCLUDE REGEX
     "/(.*_(neon|neon64|msa|mmi|lsx|lasx|win)|mjpeg_decoder|mjpeg_validate|convert_jpeg)\\.cc$")

add_library(vexlo_libyuv STATIC ${vexlo_libyuv_sources})
target_include_directories(vexlo_libyuv SYSTEM PUBLIC "${VEXLO_LIBYUV_DIR}/include")
# Someone else's code: its warnings are not ours to fix.
target_compile_options(vexlo_libyuv PRIVATE -w -O2)
