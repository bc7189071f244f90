# One static library per layer, and each layer sees only itself and the
# layers it links. Sources include by their path below src/ ("net/url.h"),
# but no folder of the whole src/ is on any include path: each layer's
# target exports (PUBLIC) a folder of its own in the build tree that holds a
# link to each of its parts under that path (net -> src/net), so linking a
# layer brings exactly the layers below it, and an include of a layer above
# is not found.
#
# A file named *_posix.cpp, *_linux.cpp or *_windows.cpp holds one system's
# side of a seam and is built only for that system.
#
# tavlora_layer(<target> [SIGN_CHECKED] EXPORTS <path>... SOURCES ...
#               PUBLIC ... PRIVATE ...)
#   <path>: a folder or a header below src/, as it is included.
#   SIGN_CHECKED: the layer reads outside input by offsets and lengths, where
#   a signed value taken for a size is a memory fault, so it builds with
#   -Wsign-conversion.
function(tavlora_layer target)
  cmake_parse_arguments(L "SIGN_CHECKED" "" "EXPORTS;SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(WIN32)
    list(FILTER L_SOURCES EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER L_SOURCES EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(FILTER L_SOURCES EXCLUDE REGEX "_linux\\.cpp$")
  endif()
  add_library(${target} STATIC ${L_SOURCES})
  target_link_libraries(${target} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  tavlora_layer_exports(${target} ${L_EXPORTS})
  if(L_SIGN_CHECKED)
    target_compile_options(${target} PRIVATE -Wsign-conversion)
  endif()
endfunction()

# The include folder of <target>, made afresh at each configure, so that a
# part no longer exported is gone from it.
function(tavlora_layer_exports target)
  set(folder ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${folder})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${path})
      message(FATAL_ERROR "${target} exports ${path}, which is not below src/")
    endif()
    get_filename_component(parent ${folder}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${path} ${folder}/${path} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${folder})
  else()
    target_include_directories(${target} PUBLIC ${folder})
  endif()
endfunction()
