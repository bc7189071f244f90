// The identity the taskbar groups the program's windows by.
#pragma once

#include <string_view>

namespace tavlora::os {

// Sets `identifier` (UTF-8) as the process's taskbar identity, Windows'
// explicit AppUserModelID. Call before the first window. False when the
// system refuses it; the windows are then grouped by the executable. Linux
// desktops group windows by the program's name and window class, which the
// toolkit sets: there it does nothing.
bool set_taskbar_identity(std::string_view identifier);

}  // namespace tavlora::os
