// The product's logo as the taskbar icon of a window. Failures are logged
// with the target "app_lib::windows_icon" at the warning level, nothing more.
#pragma once

#include "host/window.h"

namespace tavlora::windows_icon {

inline constexpr std::string_view log_target = "app_lib::windows_icon";

// Sets the icon, then once more from a task run on the main thread (at once,
// since every caller is on it). Never fails to its caller.
void set_taskbar_icon(host::Window& window);
// The task: owns its copy of the handle.
void set_taskbar_icon_on_main_thread(host::Window window);

}  // namespace tavlora::windows_icon
