# The Windows build (cmake/mingw-w64.cmake), run under Wine: the OS layer's
# Windows side and the icon Windows makes from the logo's pixels, with their
# tests.
# The window with its web view needs the platform's SDK (WebView2) and is
# not built here, nor is anything that links it.
include(${CMAKE_SOURCE_DIR}/cmake/TavloraLayer.cmake)
add_compile_options(-Wshadow)

# The logo's pixels are made by the generator of tools/, built for this
# machine as a project of its own.
include(ExternalProject)
set(host_tools ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(tavlora_host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
  BINARY_DIR ${host_tools}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_tools} --target tavlora_embed_image
  BUILD_BYPRODUCTS ${host_tools}/tavlora_embed_image
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
add_executable(tavlora_embed_image IMPORTED)
set_target_properties(tavlora_embed_image PROPERTIES IMPORTED_LOCATION
  ${host_tools}/tavlora_embed_image)
add_dependencies(tavlora_embed_image tavlora_host_tools)

# Of support, only its result type, a header alone.
add_library(tavlora_support_expected INTERFACE)
tavlora_layer_exports(tavlora_support_expected support/expected.h)

foreach(dir os windows_icon)
  add_subdirectory(src/${dir})
endforeach()

if(TAVLORA_BUILD_TESTS)
  enable_testing()
  # GoogleTest from Debian's sources (libgtest-dev), built with MinGW.
  set(TAVLORA_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH
      "GoogleTest's sources, built for Windows")
  set(INSTALL_GTEST OFF)
  add_subdirectory(${TAVLORA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  include(GoogleTest)
  include(${CMAKE_SOURCE_DIR}/tests/wine/WineTests.cmake)
  foreach(dir os windows_icon)
    add_subdirectory(tests/${dir})
  endforeach()
endif()
