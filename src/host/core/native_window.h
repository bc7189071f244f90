// A window with its one web view as a backend makes it, and what the window
// reports back. The app's Window handle is the face of it that the program
// uses; this is the part each backend implements. Main thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/context/context.h"
#include "host/screen.h"
#include "host/window.h"
#include "support/expected.h"

namespace tavlora::host {

// What a window does at once, asked by a handle.
enum class WindowAction {
  show,
  set_focus,  // a minimized window stays minimized
  minimize,
  toggle_maximize,
  maximize,
  fullscreen,
  start_dragging,
  close,    // as the user would: the window may refuse
  destroy,  // at once
};

// The window as the window system last reported it; all false and empty
// once it is gone.
struct WindowFacts {
  ScreenRect place;
  bool visible = false;
  bool focused = false;
  bool maximized = false;
  bool fullscreen = false;
  bool decorated = false;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  // Runs `script` in the page now in the web view; its result is not
  // wanted.
  virtual void evaluate_script(const std::string& script) = 0;

  virtual void act(WindowAction action) = 0;
  virtual WindowFacts facts() const = 0;
  virtual void set_decorated(bool decorated) = 0;
  virtual void move_to(int x, int y) = 0;  // also drops a centring it was created with
  virtual void resize(int width, int height) = 0;
  // An encoded image (PNG, ICO, ...), or pixels already checked to match
  // their size, as the window's icon.
  virtual Result<void> set_icon(std::span<const std::uint8_t> encoded) = 0;
  virtual Result<void> set_icon(const RgbaImage& image) = 0;
  // From now on the window reports changes of its place, size and state.
  virtual void watch_geometry() = 0;
};

// What a window tells the app, as it happens. The backend holds it weakly:
// once the app has let the window go, nothing is told.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void focus_changed(bool gained) = 0;
  virtual void geometry_changed(const GeometryEvent& event) = 0;
  // Another page has replaced the one in the web view.
  virtual void page_changed() = 0;
  // An item of the program's own in the window's menu was chosen.
  virtual void menu_item_chosen(const std::string& id) = 0;
  virtual void destroyed() = 0;
};

}  // namespace tavlora::host
