// The desktop session's bus, reached from the start on a thread of its
// own: connecting takes a while, and who needs the bus later (the single
// instance's claim) then has little left to wait for.
#pragma once

#include <thread>

#include <gio/gio.h>

#include "host/gtk/gobject_ptr.h"

namespace tavlora::host::gtk {

class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // The connection, once made; none without a session bus. Main thread.
  GDBusConnection* get();

 private:
  GObjectPtr<GDBusConnection> bus_;
  std::thread connecting_;
};

}  // namespace tavlora::host::gtk
