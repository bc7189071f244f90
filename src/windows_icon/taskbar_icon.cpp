/*
 * Sets the logo as the window's icon through host::Window::set_icon, then queues the same step on
 * the main thread. Each attempt logs its own warning on failure, and nothing is reported back.
 */
#include "windows_icon/taskbar_icon.h"

#include <string>

#include "host/log.h"
#include "windows_icon/logo_rgba.h"

namespace tavlora::windows_icon {
namespace {

// Made from the borrowed pixels each time; no copy is kept.
Result<void> apply_logo(host::Window& window) {
  return window.set_icon(host::RgbaImage{logo_rgba, logo_size, logo_size});
}

void warn(std::string_view text, const std::string& error) {
  host::log(host::LogLevel::warn, log_target, std::string(text) + error);
}

}  // namespace

void set_taskbar_icon(host::Window& window) {
  if (auto set = apply_logo(window); !set) warn("failed to set taskbar icon: ", set.error());
  // The task captures a copy of the handle, so it does not depend on the caller's reference.
  window.run_on_main_thread([copy = window] { set_taskbar_icon_on_main_thread(copy); });
}

void set_taskbar_icon_on_main_thread(host::Window window) {
  if (auto set = apply_logo(window); !set)
    warn("failed to set taskbar icon on main thread: ", set.error());
}

}  // namespace tavlora::windows_icon
