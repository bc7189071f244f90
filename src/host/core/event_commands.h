// The event commands every application has, as its plugin "event": the
// page's listeners, kept per web view, and its emits. Part of the core, not
// of the plugins the program registers.
#pragma once

#include <memory>

#include "host/plugin.h"

namespace tavlora::host::detail {

struct AppImpl;

std::unique_ptr<Plugin> make_event_plugin(AppImpl& app);

}  // namespace tavlora::host::detail
