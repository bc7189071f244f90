// Prints the wall-clock time (ms since the epoch) at which the X server maps
// the first large top-level window, then exits. Started before the program
// under test, so that the moment is the server's, not a poll's.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  std::puts("ready");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != MapNotify) continue;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, event.xmap.window, &attributes) || attributes.width < 200)
      continue;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("%lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    std::fflush(stdout);
    XCloseDisplay(display);
    return 0;
  }
}
