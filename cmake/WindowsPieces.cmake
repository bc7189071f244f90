# The Windows build (cmake/mingw-w64.cmake), run under Wine: the OS layer's
# Windows side, with its tests.
# The window with its web view needs the platform's SDK (WebView2) and is
# not built here, nor is anything that links it.
include(${CMAKE_SOURCE_DIR}/cmake/TavloraLayer.cmake)
add_compile_options(-Wshadow)

foreach(dir os)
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
  foreach(dir os)
    add_subdirectory(tests/${dir})
  endforeach()
endif()
