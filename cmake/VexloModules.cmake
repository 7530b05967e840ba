# Helpers for the product's binaries.

# A DirectShow filter module (".ax"): a DLL with the COM exports listed in DEF_FILE.
function(vexlo_add_filter_module name)
  cmake_parse_arguments(ARG "" "DEF_FILE" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES} ${ARG_DEF_FILE})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".ax")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
