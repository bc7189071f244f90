include_guard(GLOBAL)

# tavlora_embedded_assets(<target> <folder> [NAME <name>] [DEPENDS <file>...])
#
# A static library holding the EmbeddedAssets table made from <folder>, and
# the header "<name>.h" that declares tavlora::embedded::<name>() (the name
# defaults to <target>). The table is made again when a file in the folder
# changes, or when one of DEPENDS (e.g. the stamp of the step that fills the
# folder) does.
function(tavlora_embedded_assets target folder)
  cmake_parse_arguments(E "" "NAME" "DEPENDS" ${ARGN})
  if(NOT E_NAME)
    set(E_NAME ${target})
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_generated)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${folder}/*)
  add_custom_command(
    OUTPUT ${out}/${E_NAME}.stamp
    BYPRODUCTS ${out}/${E_NAME}.cpp ${out}/${E_NAME}.h
    COMMAND tavlora_embed_assets ${folder} ${out} ${E_NAME}
    COMMAND ${CMAKE_COMMAND} -E touch ${out}/${E_NAME}.stamp
    DEPENDS tavlora_embed_assets ${inputs} ${E_DEPENDS}
    COMMENT "Embedding ${folder}"
    VERBATIM)
  add_library(${target} STATIC ${out}/${E_NAME}.cpp ${out}/${E_NAME}.stamp)
  target_include_directories(${target} PUBLIC ${out})
  target_link_libraries(${target} PUBLIC tavlora_host_core)
endfunction()
