/*
 * Opens the session bus connection on a thread begun at construction.
 */
#include "host/gtk/session_bus.h"

namespace tavlora::host::gtk {

SessionBus::SessionBus()
    : connecting_([this] { bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)); }) {}

// Joins the thread before the members it writes are destroyed.
SessionBus::~SessionBus() { get(); }

GDBusConnection* SessionBus::get() {
  if (connecting_.joinable()) connecting_.join();
  return bus_.get();
}

}  // namespace tavlora::host::gtk
