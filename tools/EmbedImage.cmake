include_guard(GLOBAL)

# tavlora_embedded_image(<target> <png> SIZE <width> <height> HEADER <header>
#                        SYMBOL <namespace>::<name>)
#
# Adds to <target> a source that defines <name>, declared in <header> as a
# std::array of width * height * 4 bytes: the PNG's pixels as RGBA, straight
# alpha, rows from the top. The source is made again when the PNG changes; a
# PNG of another size stops the build.
function(tavlora_embedded_image target png)
  cmake_parse_arguments(I "" "HEADER;SYMBOL" "SIZE" ${ARGN})
  string(REGEX REPLACE ".*::" "" name ${I_SYMBOL})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND tavlora_embed_image ${png} ${I_SIZE} ${I_HEADER} ${I_SYMBOL} ${out}
    DEPENDS tavlora_embed_image ${png}
    COMMENT "Embedding ${png}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
