// What to do to a new window, from the state saved under its label and the
// monitors it could appear on.
#pragma once

#include <optional>
#include <span>

#include "host/plugins/window_state.h"
#include "host/screen.h"

namespace tavlora::host {

// Steps in the order they are applied; an unset step is skipped.
struct RestorePlan {
  std::optional<bool> decorated;
  std::optional<ScreenRect> position;  // x and y only
  std::optional<ScreenRect> size;      // width and height only
  bool maximize = false;
  std::optional<bool> fullscreen;
  bool show_and_focus = false;
  // No saved state: the window's own state is recorded instead.
  bool record_current = false;
};

// True when the rectangles share at least one pixel.
bool rects_meet(const ScreenRect& a, const ScreenRect& b);

RestorePlan plan_restore(const std::optional<WindowState>& saved, StateFlags flags,
                         std::span<const ScreenRect> monitors);

}  // namespace tavlora::host
