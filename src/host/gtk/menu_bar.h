// The application menu drawn as a menu bar inside a window, above its web
// view: the window has no frame of its own to hold one.
#pragma once

#include <memory>
#include <optional>

#include <gtk/gtk.h>

#include "host/context/window_config.h"
#include "host/menu.h"

namespace tavlora::host::detail {

struct AppImpl;
struct WindowImpl;

// A floating menu bar; its accelerators go into `accelerators`, which the
// window holds. `background` is the window's own colour, which the bar
// takes so that it reads as part of the page's frame.
GtkWidget* make_menu_bar(AppImpl& app, const std::shared_ptr<WindowImpl>& window,
                         const Menu& menu, GtkAccelGroup* accelerators,
                         const std::optional<Rgba>& background);

}  // namespace tavlora::host::detail
