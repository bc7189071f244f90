// The app's window as the X tools see it, and keys typed into it.
#pragma once

#include <string>
#include <vector>

#include "x_screen.h"

namespace tavlora::e2e {

// The one shown top-level window of `pid`; throws when there is not exactly
// one within a few seconds.
std::string wait_for_one_window(const XTools& x, int pid);
// Types the keys (xdotool names: "ctrl+n", "F10") into the focused window.
void type_keys(const XTools& x, const std::vector<std::string>& keys);
// Moves the keyboard focus to `window`, or away from every app window to
// the root when it is empty.
void focus(const XTools& x, const std::string& window);

}  // namespace tavlora::e2e
