// The application menu drawn as a menu bar inside a window, above its web
// view: the window has no frame of its own to hold one.
#pragma once

#include <optional>
#include <string>

#include <gtk/gtk.h>

#include "host/context/window_config.h"
#include "host/menu.h"

namespace tavlora::host::gtk {

class WebViewWindow;

// A floating menu bar for `window`, labelled `label`; its accelerators go
// into `accelerators`, which the window holds. `background` is the window's
// own colour, which the bar takes so that it reads as part of the page's
// frame.
GtkWidget* make_menu_bar(WebViewWindow& window, const std::string& label, const Menu& menu,
                         GtkAccelGroup* accelerators, const std::optional<Rgba>& background);

}  // namespace tavlora::host::gtk
