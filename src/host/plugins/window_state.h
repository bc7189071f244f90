// A window's remembered state, the flags that say which parts of it are
// kept, and the file text the states are stored as.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "support/expected.h"

namespace tavlora::host {

enum StateFlag : std::uint32_t {
  state_size = 1 << 0,
  state_position = 1 << 1,
  state_maximized = 1 << 2,
  state_visible = 1 << 3,
  state_decorations = 1 << 4,
  state_fullscreen = 1 << 5,
};
using StateFlags = std::uint32_t;
inline constexpr StateFlags all_state_flags = 0x3F;

// Logical pixels. Size and position are those of the window when neither
// maximized nor fullscreen, so that it comes back to them.
struct WindowState {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
  bool visible = false;
  bool decorated = false;
  bool fullscreen = false;

  bool operator==(const WindowState&) const = default;
  // Never recorded: a state that holds nothing to restore.
  bool is_default() const { return *this == WindowState{}; }
};

// Window label -> state.
using WindowStates = std::map<std::string, WindowState, std::less<>>;

// A JSON object of window label to state object; entries that are not
// such objects are dropped, missing members keep their defaults.
Result<WindowStates> parse_window_states(std::string_view text);
std::string window_states_text(const WindowStates& states);

}  // namespace tavlora::host
