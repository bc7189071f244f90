/*
 * Turns the state saved under a label into a RestorePlan, step by step, keeping only the steps the
 * StateFlags allow. A position is kept only if the saved rectangle overlaps a current monitor.
 */
#include "host/plugins/window_state_restore.h"

#include <algorithm>

namespace tavlora::host {

bool rects_meet(const ScreenRect& a, const ScreenRect& b) {
  const long left = std::max<long>(a.x, b.x);
  const long top = std::max<long>(a.y, b.y);
  // Sums are taken in long so that x + width cannot overflow int. With a = {0, 0, 100, 100} and b
  // = {100, 0, 50, 50}, left = 100 and right = 100, so edges that only touch do not meet.
  const long right = std::min<long>(long{a.x} + a.width, long{b.x} + b.width);
  const long bottom = std::min<long>(long{a.y} + a.height, long{b.y} + b.height);
  return left < right && top < bottom;
}

RestorePlan plan_restore(const std::optional<WindowState>& saved, StateFlags flags,
                         std::span<const ScreenRect> monitors) {
  RestorePlan plan;
  // With no saved state, or only the default one, the window keeps its own geometry, is recorded
  // as it is, and is shown and focused.
  if (!saved || saved->is_default()) {
    plan.record_current = true;
    plan.show_and_focus = true;
    return plan;
  }
  if (flags & state_decorations) plan.decorated = saved->decorated;
  const ScreenRect rect{saved->x, saved->y, saved->width, saved->height};
  // A window saved on a monitor that is gone would open out of reach.
  if ((flags & state_position) &&
      std::any_of(monitors.begin(), monitors.end(),
                  [&](const ScreenRect& monitor) { return rects_meet(rect, monitor); }))
    plan.position = rect;
  // A zero or negative saved size leaves the window at its own size.
  if ((flags & state_size) && saved->width > 0 && saved->height > 0) plan.size = rect;
  plan.maximize = (flags & state_maximized) && saved->maximized;
  if (flags & state_fullscreen) plan.fullscreen = saved->fullscreen;
  plan.show_and_focus = (flags & state_visible) && saved->visible;
  return plan;
}

}  // namespace tavlora::host
