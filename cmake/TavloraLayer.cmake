# tavlora_layer(<target> SOURCES ... PUBLIC ... PRIVATE ...): one static
# library per layer. A file named *_posix.cpp or *_windows.cpp holds one
# system's side of a seam and is built only for that system.
function(tavlora_layer target)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(WIN32)
    list(FILTER L_SOURCES EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER L_SOURCES EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  add_library(${target} STATIC ${L_SOURCES})
  target_link_libraries(${target} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()
