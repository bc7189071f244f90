// What a person would see on the virtual display: a screenshot of the whole
// screen and the geometry and properties of the app's top-level window, read
// with the ordinary X tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/expected.h"

namespace tavlora::e2e {

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};
std::string to_string(Rgb colour);

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows from the top, 3 bytes a pixel
  Rgb at(int x, int y) const;
};

struct WindowGeometry {
  int x = 0, y = 0;  // on the root window
  int width = 0, height = 0;
};

// The X tools run with this environment (DISPLAY set) and keep their output
// in `scratch_dir`.
struct XTools {
  std::vector<std::string> env;
  std::string scratch_dir;

  Expected<Screenshot, std::string> screenshot() const;
  // The viewable top-level windows whose _NET_WM_PID is `pid`, as ids.
  Expected<std::vector<std::string>, std::string> windows_of(int pid) const;
  // The window that has the keyboard focus, as an id.
  Expected<std::string, std::string> focused_window() const;
  Expected<WindowGeometry, std::string> geometry(const std::string& window) const;
  // xprop's text for the named properties.
  Expected<std::string, std::string> properties(const std::string& window,
                                                std::vector<std::string> names) const;
};

}  // namespace tavlora::e2e
