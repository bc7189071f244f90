# The front end's package.json carries the program's version too.
#   cmake -DVERSION=<project version> -DPACKAGE_JSON=<file> -P frontend_version_test.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${PACKAGE_JSON} json)
string(JSON frontend_version ERROR_VARIABLE error GET "${json}" version)
if(error)
  message(FATAL_ERROR "${PACKAGE_JSON}: no version: ${error}")
endif()
if(NOT frontend_version STREQUAL VERSION)
  message(FATAL_ERROR "${PACKAGE_JSON} says version ${frontend_version}, "
    "project(VERSION) in CMakeLists.txt says ${VERSION}")
endif()
