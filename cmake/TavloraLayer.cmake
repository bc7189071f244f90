# tavlora_layer(<target> SOURCES ... PUBLIC ... PRIVATE ...): one static
# library per layer.
function(tavlora_layer target)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${target} STATIC ${L_SOURCES})
  target_link_libraries(${target} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()
