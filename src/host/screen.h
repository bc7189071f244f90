// Places on the screen, in logical pixels, and the monitors that show them.
#pragma once

#include <vector>

namespace tavlora::host {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The area of each monitor now connected; none without a display. Main
// thread.
std::vector<ScreenRect> monitor_areas();

}  // namespace tavlora::host
