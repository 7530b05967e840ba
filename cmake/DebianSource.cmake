# vexlo_debian_source(NAME DIR_VAR): the extracted Debian source package scripts/setup fetched
# into build/third_party/NAME, checked against the version cmake/NAME.version pins; DIR_VAR
# (a cache path, so a build can point elsewhere) receives its folder.
function(vexlo_debian_source name dir_var)
  file(STRINGS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}.version" expected LIMIT_COUNT 1)
  set(${dir_var} "${CMAKE_SOURCE_DIR}/build/third_party/${name}" CACHE PATH
      "${name}'s extracted Debian source package")
  set(dir "${${dir_var}}")
  if(NOT EXISTS "${dir}/.debian-version")
    message(FATAL_ERROR "${name}'s sources are missing in ${dir}: run scripts/setup")
  endif()
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}.version" "${dir}/.debian-version")
  file(STRINGS "${dir}/.debian-version" found LIMIT_COUNT 1)
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "${name} ${found} found in ${dir}, but the build expects ${expected}: "
                        "run scripts/setup")
  endif()
endfunction()
