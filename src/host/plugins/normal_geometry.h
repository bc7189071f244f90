// A window's normal place and size (neither maximized nor fullscreen), the
// ones it returns to, followed through the window system's events. Only a
// configure event tells the true size: at a state change GTK still has the
// old one. Window managers differ in order: some send the new size after
// the state change, others just before it; a size sent a moment before a
// state change belongs to the new state.
#pragma once

#include <chrono>
#include <optional>

#include "host/plugins/window_state_restore.h"

namespace tavlora::host {

class NormalGeometry {
 public:
  using Clock = std::chrono::steady_clock;
  // Far longer than a window manager takes between the two, far shorter
  // than a person between a resize and a maximize.
  static constexpr std::chrono::milliseconds moment{150};

  explicit NormalGeometry(ScreenRect start) : normal_(start) {}

  // A configure event: the window's place and size, and whether it is in
  // the normal state as far as is known.
  void on_configure(const ScreenRect& rect, bool normal, Clock::time_point at);
  // The window became normal, or maximized or fullscreen (`normal` false).
  void on_state(bool normal, Clock::time_point at);

  const ScreenRect& rect() const { return normal_; }

 private:
  struct Configure {
    ScreenRect rect;
    bool normal = true;
    Clock::time_point at;
    ScreenRect normal_before;
  };
  ScreenRect normal_;
  std::optional<Configure> last_;  // until a state change has had its say
};

}  // namespace tavlora::host
