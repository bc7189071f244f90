// Places on the screen, in logical pixels.
#pragma once

namespace tavlora::host {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

}  // namespace tavlora::host
