// The signals by which a desktop session or a terminal asks a program to
// end (SIGTERM, SIGINT, SIGHUP) end the event loop from within it, as the
// menu's Quit does, so that the way out is the same: the plugins' exit
// hooks run (the window state is saved), threads are joined, exit code 0.
#pragma once

#include <vector>

#include <glib.h>

namespace tavlora::host::gtk {

class QuitOnSignals {
 public:
  // From here on the signals no longer end the process at once; the loop
  // quits when it next runs. Main thread.
  QuitOnSignals();
  // Their default action is back.
  ~QuitOnSignals();
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

 private:
  std::vector<guint> sources_;
};

}  // namespace tavlora::host::gtk
