// A window of the running application and the one web view it holds. A
// handle: cheap to copy; use it on the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/context/context.h"
#include "host/screen.h"
#include "support/expected.h"

namespace tavlora::host {

class NativeWindow;

namespace detail {
struct WindowImpl;
}

enum class WindowEvent { focused, unfocused, destroyed };

// What the window system reports of the window's place, size and state.
struct GeometryEvent {
  enum class Change {
    configured,     // moved or resized
    state_changed,  // maximized, fullscreen, minimized and the like
    shown,
    hidden,  // reported once the window is seen to outlive the hide: one
             // that is being destroyed is hidden first
  };
  Change change;
  // For state_changed, when the window entered or left being maximized or
  // fullscreen: whether it is now neither.
  std::optional<bool> normal_now;
};

class Window;
using WindowEventHandler = std::function<void(Window&, WindowEvent)>;
using GeometryHandler = std::function<void(Window&, const GeometryEvent&)>;

class Window {
 public:
  explicit Window(std::shared_ptr<detail::WindowImpl> impl) : impl_(std::move(impl)) {}

  const std::string& label() const;
  // The label of its web view; the same as the window's.
  const std::string& webview_label() const;
  bool exists() const;  // false once the window is destroyed

  void show();
  void set_focus();
  void minimize();
  void toggle_maximize();
  void start_dragging();
  void close();    // as the user would: the window may refuse
  void destroy();  // at once
  bool is_focused() const;
  bool is_visible() const;

  // Place and size as the window system has them; the state flags as it
  // last reported them.
  ScreenRect place_and_size() const;
  bool is_maximized() const;
  bool is_fullscreen() const;
  bool is_decorated() const;
  void set_decorated(bool decorated);
  void move_to(int x, int y);  // also drops a centring the window was created with
  void resize(int width, int height);
  void maximize();
  void fullscreen();

  // An encoded image (PNG, ICO, ...) as the window's icon.
  Result<void> set_icon(std::span<const std::uint8_t> encoded);
  Result<void> set_icon(const RgbaImage& image);

  void on_window_event(WindowEventHandler handler);
  void on_geometry_change(GeometryHandler handler);
  // As App::run_on_main_thread: at once on the main thread, else queued there.
  void run_on_main_thread(std::function<void()> work) const;

  // The backend's window behind the handle; only the backend knows its type.
  NativeWindow& native() const;

 private:
  std::shared_ptr<detail::WindowImpl> impl_;
};

}  // namespace tavlora::host
