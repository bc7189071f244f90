// The plugins every application has: events ("event") and windows ("window").
#pragma once

#include <memory>

#include "host/plugin.h"

namespace tavlora::host::detail {

struct AppImpl;

std::unique_ptr<Plugin> make_event_plugin(AppImpl& app);
std::unique_ptr<Plugin> make_window_plugin();

}  // namespace tavlora::host::detail
