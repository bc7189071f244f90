# Installs the build into a fresh prefix, as `cmake --install build --prefix P`
# does, and checks what a Linux desktop reads of it with the desktop's own
# validators (offline).
#   cmake -DBUILD_DIR=<build> -DPREFIX=<dir> -DDESKTOP_FILE_VALIDATE=...
#         -DAPPSTREAMCLI=... -P desktop_install_test.cmake
cmake_minimum_required(VERSION 3.25)
set(id org.tavlora.desktop)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${PREFIX})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

if(NOT EXISTS ${PREFIX}/bin/tavlora OR IS_DIRECTORY ${PREFIX}/bin/tavlora)
  message(FATAL_ERROR "no program at ${PREFIX}/bin/tavlora")
endif()

# Every hicolor icon is as large as the folder it is in says.
foreach(size 32 128 256)
  set(icon ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${id}.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "no icon ${icon}")
  endif()
  file(READ ${icon} header LIMIT 24 HEX)
  string(SUBSTRING ${header} 32 16 dimensions)  # IHDR: width, height
  string(SUBSTRING ${dimensions} 0 8 width)
  string(SUBSTRING ${dimensions} 8 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${icon} is ${width}x${height}, not ${size}x${size}")
  endif()
endforeach()

set(entry ${PREFIX}/share/applications/${id}.desktop)
set(metainfo ${PREFIX}/share/metainfo/${id}.metainfo.xml)
# Hints count too: the entry is ours, so it can be spotless.
run(${DESKTOP_FILE_VALIDATE} ${entry})
if(output)
  message(FATAL_ERROR "desktop-file-validate ${entry}:\n${output}")
endif()
run(${APPSTREAMCLI} validate --no-net --strict ${metainfo})
run(${APPSTREAMCLI} validate-tree --no-net --strict ${PREFIX})

# The desktop finds the window by its class and the icon by the identifier.
file(STRINGS ${entry} lines)
foreach(line
    "Name=Tavlora" "Exec=tavlora" "Icon=${id}" "StartupWMClass=${id}")
  if(NOT line IN_LIST lines)
    message(FATAL_ERROR "${entry} lacks ${line}")
  endif()
endforeach()
list(FILTER lines INCLUDE REGEX "^Categories=(.*;)?Education;")
if(NOT lines)
  message(FATAL_ERROR "${entry} is not in the Education category")
endif()
