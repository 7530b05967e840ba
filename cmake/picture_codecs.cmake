# The picture decoders that read a file in pieces (libjpeg-turbo, libpng over zlib), compiled
# from Debian's source packages (fetched by scripts/setup) as static libraries with our own
# toolchain: the studio and the camera link them in, so no DLL is added to ship. The encoders
# come along for the tests and the benchmark, which write their pictures with them.

include(${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake)
vexlo_debian_source(zlib VEXLO_ZLIB_DIR)
vexlo_debian_source(libpng VEXLO_LIBPNG_DIR)
vexlo_debian_source(libjpeg-turbo VEXLO_LIBJPEG_DIR)

# Someone else's code: its warnings are not ours to fix.
set(vexlo_codec_options -w -O2)

add_library(vexlo_zlib STATIC)
foreach(file adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil)
  target_sources(vexlo_zlib PRIVATE "${VEXLO_ZLIB_DIR}/${file}.c")
endforeach()
target_include_directories(vexlo_zlib SYSTEM PUBLIC "${VEXLO_ZLIB_DIR}")
target_compile_options(vexlo_zlib PRIVATE ${vexlo_codec_options})

# libpng's default configuration, as its own build uses it where no other is asked for.
set(vexlo_libpng_config "${CMAKE_BINARY_DIR}/third_party/libpng")
configure_file("${VEXLO_LIBPNG_DIR}/scripts/pnglibconf.h.prebuilt"
               "${vexlo_libpng_config}/pnglibconf.h" COPYONLY)
add_library(vexlo_libpng STATIC)
foreach(file png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans
             pngwio pngwrite pngwtran pngwutil)
  target_sources(vexlo_libpng PRIVATE "${VEXLO_LIBPNG_DIR}/${file}.c")
endforeach()
# Its SSE2 row filters (both flavours have SSE2): a large share of a big picture's time.
target_sources(vexlo_libpng PRIVATE "${VEXLO_LIBPNG_DIR}/intel/intel_init.c"
                                    "${VEXLO_LIBPNG_DIR}/intel/filter_sse2_intrinsics.c")
target_include_directories(vexlo_libpng SYSTEM PUBLIC "${VEXLO_LIBPNG_DIR}" "${vexlo_libpng_config}")
target_compile_definitions(vexlo_libpng PRIVATE PNG_ARM_NEON_OPT=0 PNG_INTEL_SSE_OPT=1)
target_compile_options(vexlo_libpng PRIVATE ${vexlo_codec_options})
target_link_libraries(vexlo_libpng PUBLIC vexlo_zlib)

# libjpeg-turbo's 8-bit library with the libjpeg 6b interface, arithmetic coding included.
# Without its SIMD parts (they need NASM): decoding scaled by 1/2 to 1/8 in the DCT leaves
# entropy decoding, which has none, as the larger share of the work. Its configuration headers come from a function, which keeps
# their variables to itself.
function(vexlo_configure_libjpeg out)
  set(VERSION 2.1.5)
  set(COPYRIGHT_YEAR "1991-2023")
  set(JPEG_LIB_VERSION 62)
  set(LIBJPEG_TURBO_VERSION_NUMBER 2001005)
  set(C_ARITH_CODING_SUPPORTED 1)
  set(D_ARITH_CODING_SUPPORTED 1)
  set(MEM_SRCDST_SUPPORTED 1)
  set(WITH_SIMD 0)
  set(BITS_IN_JSAMPLE 8)
  set(BUILD vexlo)
  set(INLINE "__inline__ __attribute__((always_inline))")
  set(THREAD_LOCAL __thread)
  set(CMAKE_PROJECT_NAME libjpeg-turbo)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(SIZE_T 8)
  else()
    set(SIZE_T 4)
  endif()
  set(HAVE_BUILTIN_CTZL 0)  # unsigned long is 32 bits on Windows, size_t may be 64
  configure_file("${VEXLO_LIBJPEG_DIR}/jconfig.h.in" "${out}/jconfig.h")
  configure_file("${VEXLO_LIBJPEG_DIR}/jconfigint.h.in" "${out}/jconfigint.h")
  configure_file("${VEXLO_LIBJPEG_DIR}/jversion.h.in" "${out}/jversion.h")
endfunction()
set(vexlo_libjpeg_config "${CMAKE_BINARY_DIR}/third_party/libjpeg-turbo")
vexlo_configure_libjpeg("${vexlo_libjpeg_config}")
add_library(vexlo_libjpeg STATIC)
foreach(file jcapimin jcapistd jccoefct jccolor jcdctmgr jchuff jcicc jcinit jcmainct jcmarker
             jcmaster jcomapi jcparam jcphuff jcprepct jcsample jctrans jdapimin jdapistd jdatadst
             jdatasrc jdcoefct jdcolor jddctmgr jdhuff jdicc jdinput jdmainct jdmarker jdmaster
             jdmerge jdphuff jdpostct jdsample jdtrans jerror jfdctflt jfdctfst jfdctint jidctflt
             jidctfst jidctint jidctred jquant1 jquant2 jutils jmemmgr jmemnobs jaricom jcarith
             jdarith jsimd_none)
  target_sources(vexlo_libjpeg PRIVATE "${VEXLO_LIBJPEG_DIR}/${file}.c")
endforeach()
target_include_directories(vexlo_libjpeg SYSTEM PUBLIC "${VEXLO_LIBJPEG_DIR}" "${vexlo_libjpeg_config}")
target_compile_options(vexlo_libjpeg PRIVATE ${vexlo_codec_options})
