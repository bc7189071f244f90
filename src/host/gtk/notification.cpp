/*
 * Sends a desktop notification through the Notify method on the session bus without blocking. The
 * bus is fetched asynchronously, then the call is made without waiting for a reply.
 */
#include "host/gtk/desktop_services.h"
#include "host/gtk/glib_callback.h"
#include "host/gtk/gobject_ptr.h"

namespace tavlora::host::gtk {

void show_notification(Notification notification) {
  auto ready = when_ready([notice = std::move(notification)](GObject*, GAsyncResult* result) {
    // If the bus cannot be had, the notification is dropped silently.
    auto bus = adopt(g_bus_get_finish(result, nullptr));
    if (!bus) return;
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // Replaces-id 0 asks for a new notification and expiry -1 leaves the timeout to the server.
    g_dbus_connection_call(
        bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify",
        g_variant_new("(susssasa{sv}i)", notice.app_name.c_str(), 0u, notice.icon.c_str(),
                      notice.title.c_str(), notice.body.c_str(), &actions, &hints, -1),
        nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  });
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, ready.callback, ready.data);
}

}  // namespace tavlora::host::gtk
