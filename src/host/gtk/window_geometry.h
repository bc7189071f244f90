// Reporting a window's place, size and state as GTK learns of them.
#pragma once

#include <memory>

#include "host/window.h"

namespace tavlora::host::detail {

struct WindowImpl;

// The first handler of a window connects its signals.
void add_geometry_handler(const std::shared_ptr<WindowImpl>& window, GeometryHandler handler);

}  // namespace tavlora::host::detail
