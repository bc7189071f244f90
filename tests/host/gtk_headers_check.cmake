# cmake -DSOURCE_DIR=<src> -P gtk_headers_check.cmake: fails, naming each
# line, when a file below SOURCE_DIR outside host/gtk/ includes a header of
# GTK's stack (GTK, GDK, GLib, GObject, GIO, WebKit, libsoup, ...), itself
# or through one of the backend's own headers (host/gtk/...).
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.c ${SOURCE_DIR}/*.cc
  ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.in)
list(SORT sources)
set(stack "gtk|gdk|gdk-pixbuf|glib|glib-object|gmodule|gobject|gio|webkit|webkit2|jsc|JavaScriptCore|libsoup|cairo|pango|atk")
set(offending "")
foreach(file IN LISTS sources)
  if(file MATCHES "^host/gtk/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "[<\"](${stack})[/.]" OR line MATCHES "[<\"]host/gtk/")
      string(APPEND offending "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(offending)
  message(FATAL_ERROR "GTK's headers outside host/gtk/:${offending}")
endif()
