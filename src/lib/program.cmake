# The program's own code (assembly, commands) and the program itself.
if(TAVLORA_BUILD_APP)
  file(GLOB app_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER app_sources EXCLUDE REGEX
    "/(main|app_context|default_window_icon|libcurl_on_demand)\\.cpp$")
  add_library(tavlora_app STATIC ${app_sources})
  target_link_libraries(tavlora_app PUBLIC tavlora_app_context tavlora_host tavlora_windows_icon tavlora_api
    Threads::Threads)

  # The program's executable. On Linux it holds libcurl's entry points,
  # which load libcurl on first use: libcurl is then not among the libraries
  # the program starts with. On Windows it is a GUI program with its icon,
  # version block and manifest.
  # MAIN: the source with main() (default: main.cpp).
  function(tavlora_executable name)
    cmake_parse_arguments(E "" "MAIN" "" ${ARGN})
    if(NOT E_MAIN)
      set(E_MAIN ${CMAKE_SOURCE_DIR}/src/lib/main.cpp)
    endif()
    add_executable(${name} ${E_MAIN})
    if(WIN32)
      set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
      target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src/lib/windows/tavlora.rc)
      if(MSVC)
        target_link_options(${name} PRIVATE /ENTRY:mainCRTStartup)  # main(), no console
      endif()
    else()
      target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src/lib/libcurl_on_demand.cpp)
      target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
      # libcurl is on the link line (the net layer's own), but nothing is
      # taken from it: only then does the program not start with it. gcc
      # links as needed by default, except with -fsanitize.
      target_link_options(${name} PRIVATE LINKER:--as-needed)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  endfunction()

  # tavlora_program(<name> <dist_dir> [MAIN <source>] [DEPENDS <file>...]):
  # the program with the page built from <dist_dir>, as build/<name>; MAIN
  # replaces main.cpp (a test program hands its page a setting that way).
  function(tavlora_program name dist_dir)
    cmake_parse_arguments(P "" "MAIN" "DEPENDS" ${ARGN})
    tavlora_embedded_assets(${name}_assets ${dist_dir} NAME frontend_assets DEPENDS ${P_DEPENDS})
    tavlora_executable(${name} MAIN ${P_MAIN})
    target_link_libraries(${name} PRIVATE tavlora_app ${name}_assets)
  endfunction()

  tavlora_executable(tavlora)
  target_link_libraries(tavlora PRIVATE tavlora_app tavlora_frontend_assets)
  install(TARGETS tavlora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
