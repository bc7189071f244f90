# Compiles the executable's resource script into the object a Windows build
# links, reads the object back as a script with windres, and checks what a
# Windows shell reads of it: icon group 32512 with six 32-bit images, the
# version block with the project's version, and the manifest.
#   cmake -DWINDRES=... -DPREPROCESSOR=<C compiler> -DMINGW_INCLUDE=<dir>
#         -DGENERATED_INCLUDE=<dir> -DRC=<script> -DVERSION=<x.y.z> -DOUT=<dir>
#         -P windows_resources_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

function(run)
  # From an unrelated folder, so the script's own paths must hold.
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${OUT}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${status}):\n${output}")
  endif()
endfunction()

set(preprocess --preprocessor=${PREPROCESSOR})
foreach(arg -E -xc -DRC_INVOKED -D_WIN32 -D_WIN64)
  list(APPEND preprocess --preprocessor-arg=${arg})
endforeach()
run(${WINDRES} ${preprocess} -I ${MINGW_INCLUDE} -I ${GENERATED_INCLUDE}
  -i ${RC} -O coff -o ${OUT}/tavlora_res.o)
run(${WINDRES} -i ${OUT}/tavlora_res.o -O rc -o ${OUT}/read_back.rc)
file(READ ${OUT}/read_back.rc script)

# The lines from the first line holding `marker` to the next END.
function(section marker out)
  string(FIND "${script}" "${marker}" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "no ${marker} in ${OUT}/read_back.rc")
  endif()
  string(SUBSTRING "${script}" ${start} -1 rest)
  string(FIND "${rest}" "\nEND" end)
  string(SUBSTRING "${rest}" 0 ${end} rest)
  set(${out} "${rest}" PARENT_SCOPE)
endfunction()

section("32512 14 /* RT_GROUP_ICON */" icons)
string(REGEX MATCHALL "\"[^\"]*\", [0-9]+, [0-9]+," images "${icons}")
# Width and height in octal, then planes and bits a pixel; a width of 0 is 256.
set(wanted
  "\"\\040\\040\\000\\000\", 1, 32,"
  "\"\\020\\020\\000\\000\", 1, 32,"
  "\"\\030\\030\\000\\000\", 1, 32,"
  "\"\\060\\060\\000\\000\", 1, 32,"
  "\"\\100\\100\\000\\000\", 1, 32,"
  "\"\\000\\000\\000\\000\", 1, 32,")
if(NOT images STREQUAL wanted)
  list(JOIN images "\n" images)
  list(JOIN wanted "\n" wanted)
  message(FATAL_ERROR "icon group 32512 holds\n${images}\ninstead of\n${wanted}")
endif()

section("VERSIONINFO" version)
string(REPLACE "." ", " numbers ${VERSION})
foreach(line
    "FILEVERSION ${numbers}, 0" "PRODUCTVERSION ${numbers}, 0"
    "VALUE \"CompanyName\", \"tavlora\"" "VALUE \"FileDescription\", \"Tavlora\""
    "VALUE \"ProductName\", \"Tavlora\"" "VALUE \"FileVersion\", \"${VERSION}\""
    "VALUE \"ProductVersion\", \"${VERSION}\"")
  string(FIND "${version}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "version block lacks ${line}:\n${version}")
  endif()
endforeach()

section("/* RT_MANIFEST */" manifest)
string(REPLACE "\"\"" "\"" manifest "${manifest}")
string(FIND "${manifest}" "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the manifest asks for no common controls 6.0.0.0:\n${manifest}")
endif()
