/*
 * Hooks a window-event callback that sets the taskbar icon again on every focus event, through a
 * handle copy the callback owns.
 */
#include "windows_icon/focus_icon_handler.h"

#include "windows_icon/taskbar_icon.h"

namespace tavlora::windows_icon {

void register_focus_icon_handler(host::Window window) {
  window.on_window_event([copy = window](host::Window&, host::WindowEvent event) mutable {
    on_main_window_focus(copy, event);
  });
}

void on_main_window_focus(host::Window& window, host::WindowEvent event) {
  if (event == host::WindowEvent::focused) set_taskbar_icon(window);
}

}  // namespace tavlora::windows_icon
