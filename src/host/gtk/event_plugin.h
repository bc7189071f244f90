// The events plugin ("event") every application has: the page's listeners,
// kept per web view, and its emits.
#pragma once

#include <memory>

#include "host/plugin.h"

namespace tavlora::host::detail {

struct AppImpl;

std::unique_ptr<Plugin> make_event_plugin(AppImpl& app);

}  // namespace tavlora::host::detail
