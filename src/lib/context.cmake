# The built-in context, and the program's table of embedded front-end files.
tavlora_layer(tavlora_app_context EXPORTS lib
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app_context.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/default_window_icon.cpp
  PUBLIC tavlora_host_core)
target_include_directories(tavlora_app_context PUBLIC ${generated_include})

if(TAVLORA_BUILD_APP)
  include(${CMAKE_SOURCE_DIR}/tools/EmbedFrontend.cmake)
  set(frontend_built)
  if(TAVLORA_FRONTEND_DIST STREQUAL "${CMAKE_SOURCE_DIR}/frontend/dist")
    # Our own front end: build it here, so the built-in server URL comes from
    # this build's setting.
    set(frontend ${CMAKE_SOURCE_DIR}/frontend)
    file(GLOB_RECURSE frontend_sources CONFIGURE_DEPENDS
      ${frontend}/src/* ${frontend}/public/*)
    set(frontend_built ${CMAKE_CURRENT_BINARY_DIR}/frontend.stamp)
    add_custom_command(
      OUTPUT ${frontend_built}
      COMMAND ${CMAKE_COMMAND} -E env
        VITE_TAVLORA_API_BASE_URL=${TAVLORA_DEFAULT_API_BASE_URL} npm run --silent build
      COMMAND ${CMAKE_COMMAND} -E touch ${frontend_built}
      WORKING_DIRECTORY ${frontend}
      DEPENDS ${frontend_sources} ${frontend}/index.html ${frontend}/package.json
        ${frontend}/package-lock.json ${frontend}/vite.config.ts ${frontend}/tsconfig.json
      COMMENT "Building the front end"
      VERBATIM)
  endif()
  tavlora_embedded_assets(tavlora_frontend_assets ${TAVLORA_FRONTEND_DIST}
    NAME frontend_assets DEPENDS ${frontend_built})
endif()
