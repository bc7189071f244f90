// Keeps each window's size, place and state across runs: restores it when
// the window is created, follows it while the window lives, and saves it
// to the app's configuration folder when a window closes and at exit.
#pragma once

#include <memory>

#include "host/plugin.h"
#include "host/plugins/window_state.h"

namespace tavlora::host {

std::unique_ptr<Plugin> window_state_plugin(StateFlags flags = all_state_flags);

}  // namespace tavlora::host
