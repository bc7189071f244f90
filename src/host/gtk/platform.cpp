/*
 * Uses GLib and GDK to answer the host's platform questions: process identity, preferred languages
 * and OS version.
 */
#include "host/platform.h"

#include <string>

#include <gdk/gdk.h>
#include <glib.h>
#include <sys/utsname.h>

#include "host/gtk/gobject_ptr.h"

namespace tavlora::host {

void set_process_identity(std::string_view identifier) {
  const std::string id(identifier);
  g_set_prgname(id.c_str());
  gdk_set_program_class(id.c_str());
}

std::vector<std::string> preferred_language_names() {
  std::vector<std::string> names;
  for (const char* const* name = g_get_language_names(); *name; ++name) names.emplace_back(*name);
  return names;
}

std::string os_release() {
  // The distribution's VERSION_ID comes first, then the kernel release from uname, then "Unknown"
  // if uname fails.
  if (gtk::GCharPtr id{g_get_os_info(G_OS_INFO_KEY_VERSION_ID)}) return id.get();
  struct utsname system {};
  return uname(&system) == 0 ? system.release : "Unknown";
}

}  // namespace tavlora::host
