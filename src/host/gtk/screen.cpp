/*
 * Lists the geometry of every monitor in the order GDK numbers them; with no default display the
 * list is empty.
 */
#include "host/gtk/desktop_services.h"

namespace tavlora::host::gtk {

std::vector<ScreenRect> monitor_areas() {
  std::vector<ScreenRect> monitors;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return monitors;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkRectangle area{};
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    monitors.push_back({area.x, area.y, area.width, area.height});
  }
  return monitors;
}

}  // namespace tavlora::host::gtk
