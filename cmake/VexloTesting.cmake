# Test harness: GoogleTest cross-built from Debian's source package; every test program runs
# under Wine through scripts/wine-env, in the private prefix and X display of this build folder.

set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-env;${CMAKE_BINARY_DIR};run
    CACHE STRING "" FORCE)
enable_testing()

# One fixture starts the prefix, the X server and the wineserver before any test and stops
# them after the last, also when a single test is run with `ctest -R`.
add_test(NAME wine_env_start COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-env ${CMAKE_BINARY_DIR} start)
add_test(NAME wine_env_stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-env ${CMAKE_BINARY_DIR} stop)
set_tests_properties(wine_env_start PROPERTIES FIXTURES_SETUP wine_env TIMEOUT 300)
set_tests_properties(wine_env_stop PROPERTIES FIXTURES_CLEANUP wine_env)

# The label shipped32 marks the tests of what only the 32-bit build can break (layouts of the
# shared blocks, stdcall callbacks, registry views, the 32-bit camera, the studio and the
# hand-over to the encoder): on a machine whose kernel runs no 32-bit programs, scripts/test
# runs them under qemu's i386 emulation, as `scripts/i386-emulated ctest -L shipped32` does.

# vexlo_add_test(NAME name SOURCES ... [LIBS ...] [LOCKS ...] [DEPENDS targets...])
#   A GoogleTest program run as one ctest test under Wine, from the bin folder. LOCKS names
#   the shared resources it touches: "named_objects" for the product's named kernel objects,
#   "registry" for the product's registry keys and COM registrations, "display" for the
#   shared X screen (tests that read its pixels and tests that show windows on it); ctest
#   never runs two tests holding the same lock at once. DEPENDS lists programs and modules the test starts
#   or loads, so they are built with it.
function(vexlo_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;LOCKS;DEPENDS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main vexlo_test_support ${ARG_LIBS})
  if(ARG_DEPENDS)
    add_dependencies(${ARG_NAME} ${ARG_DEPENDS})
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(${ARG_NAME} PROPERTIES FIXTURES_REQUIRED wine_env TIMEOUT 300)
  if(ARG_LOCKS)
    set_tests_properties(${ARG_NAME} PROPERTIES RESOURCE_LOCK "${ARG_LOCKS}")
  endif()
endfunction()
