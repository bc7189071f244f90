# tavlora_layer(<target> SOURCES ... PUBLIC ... PRIVATE ...): one static library
# per layer; an interface library while a layer has no sources yet.
function(tavlora_layer target)
  cmake_parse_arguments(L "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(L_SOURCES)
    add_library(${target} STATIC ${L_SOURCES})
    target_link_libraries(${target} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${L_PUBLIC})
  endif()
endfunction()
