# tavlora_layer(<target> [SIGN_CHECKED] SOURCES ... PUBLIC ... PRIVATE ...):
# one static library per layer. SIGN_CHECKED: the layer reads outside input
# by offsets and lengths, where a signed value taken for a size is a memory
# fault, so it builds with -Wsign-conversion.
function(tavlora_layer target)
  cmake_parse_arguments(L "SIGN_CHECKED" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${target} STATIC ${L_SOURCES})
  target_link_libraries(${target} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  if(L_SIGN_CHECKED)
    target_compile_options(${target} PRIVATE -Wsign-conversion)
  endif()
endfunction()
