// A window of the running application and the one web view it holds. A
// handle: cheap to copy; use it on the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "host/context/context.h"
#include "support/expected.h"

namespace tavlora::host {

namespace detail {
struct WindowImpl;
struct WindowAccess;
}

enum class WindowEvent { focused, unfocused, destroyed };

class Window;
using WindowEventHandler = std::function<void(Window&, WindowEvent)>;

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
  // An encoded image (PNG, ICO, ...) as the window's icon.
  Result<void> set_icon(std::span<const std::uint8_t> encoded);
  Result<void> set_icon(const RgbaImage& image);

  void on_window_event(WindowEventHandler handler);
  // As App::run_on_main_thread: at once on the main thread, else queued there.
  void run_on_main_thread(std::function<void()> work) const;

 private:
  friend struct detail::WindowAccess;  // the host's own plugins reach the GTK window
  std::shared_ptr<detail::WindowImpl> impl_;
};

}  // namespace tavlora::host
