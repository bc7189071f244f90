// Puts the logo back whenever the window gains the keyboard focus, over any
// icon set on it in the meantime.
#pragma once

#include "host/window.h"

namespace tavlora::windows_icon {

void register_focus_icon_handler(host::Window window);
// The handler, with its own copy of the window handle.
void on_main_window_focus(host::Window& window, host::WindowEvent event);

}  // namespace tavlora::windows_icon
