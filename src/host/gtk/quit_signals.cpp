#include "host/gtk/quit_signals.h"

#include <csignal>

#include <glib-unix.h>
#include <gtk/gtk.h>

namespace tavlora::host::gtk {

QuitOnSignals::QuitOnSignals() {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    sources_.push_back(g_unix_signal_add(
        signal,
        [](gpointer) -> gboolean {
          // A signal that comes while the app is already on its way out
          // finds no loop; it is taken and changes nothing.
          if (gtk_main_level() > 0) gtk_main_quit();
          return G_SOURCE_CONTINUE;
        },
        nullptr));
  }
}

QuitOnSignals::~QuitOnSignals() {
  for (const guint source : sources_) g_source_remove(source);
}

}  // namespace tavlora::host::gtk
