// The window commands the page uses ("window"): show, focus, minimize,
// maximize, drag, close, the icon; each on the window named by `label`, or
// on the caller's own. Every application has it.
#pragma once

#include <memory>

#include "host/plugin.h"

namespace tavlora::host {

std::unique_ptr<Plugin> window_plugin();

}  // namespace tavlora::host
