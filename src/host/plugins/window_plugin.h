// The window commands the page uses ("window"): show, focus, minimize,
// maximize, drag, close, the icon; each on the window named by `label`, or
// on the caller's own. The program's assembly registers it, as any other.
#pragma once

#include <memory>

#include "host/plugin.h"

namespace tavlora::host {

std::unique_ptr<Plugin> window_plugin();

}  // namespace tavlora::host
