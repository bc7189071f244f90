# Fails when the program names libcurl among the libraries it starts with:
# that happens when it calls a libcurl function that has no entry point in
# src/lib/libcurl_on_demand.cpp. Names the functions that lack one.
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf cannot read ${PROGRAM}")
endif()
if(dynamic MATCHES "NEEDED[^\n]*libcurl")
  execute_process(COMMAND ${NM} -D --undefined-only ${PROGRAM} OUTPUT_VARIABLE undefined)
  string(REGEX MATCHALL "curl_[a-z_]+" missing "${undefined}")
  message(FATAL_ERROR "the program starts with libcurl loaded; these need an entry point in "
    "src/lib/libcurl_on_demand.cpp: ${missing}")
endif()
