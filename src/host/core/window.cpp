/*
 * Implements the program's Window handle over the shared WindowImpl: actions and setters go to the
 * native window, and queries read its latest facts. WindowImpl receives the backend's window
 * events and runs the program's handlers on copies of their lists. It passes focus, page, menu and
 * destruction news to the owning app only while that app still exists.
 */
#include "host/window.h"

#include "host/core/app_impl.h"
#include "host/core/window_impl.h"

namespace tavlora::host {

const std::string& Window::label() const { return impl_->label; }
// The web view's label is the window's own label.
const std::string& Window::webview_label() const { return impl_->label; }
bool Window::exists() const { return !impl_->gone; }
NativeWindow& Window::native() const { return *impl_->native; }

void Window::show() { impl_->native->act(WindowAction::show); }
void Window::set_focus() { impl_->native->act(WindowAction::set_focus); }
void Window::minimize() { impl_->native->act(WindowAction::minimize); }
void Window::toggle_maximize() { impl_->native->act(WindowAction::toggle_maximize); }
void Window::start_dragging() { impl_->native->act(WindowAction::start_dragging); }
void Window::close() { impl_->native->act(WindowAction::close); }
void Window::destroy() { impl_->native->act(WindowAction::destroy); }
void Window::maximize() { impl_->native->act(WindowAction::maximize); }
void Window::fullscreen() { impl_->native->act(WindowAction::fullscreen); }

bool Window::is_focused() const { return impl_->native->facts().focused; }
bool Window::is_visible() const { return impl_->native->facts().visible; }
ScreenRect Window::place_and_size() const { return impl_->native->facts().place; }
bool Window::is_maximized() const { return impl_->native->facts().maximized; }
bool Window::is_fullscreen() const { return impl_->native->facts().fullscreen; }
bool Window::is_decorated() const { return impl_->native->facts().decorated; }

void Window::set_decorated(bool decorated) { impl_->native->set_decorated(decorated); }
void Window::move_to(int x, int y) { impl_->native->move_to(x, y); }
void Window::resize(int width, int height) { impl_->native->resize(width, height); }

Result<void> Window::set_icon(std::span<const std::uint8_t> encoded) {
  return impl_->native->set_icon(encoded);
}

Result<void> Window::set_icon(const RgbaImage& image) {
  // Pixels are checked before the backend sees them: width and height must be nonzero, with four
  // bytes per pixel, so a 2 by 3 image needs exactly 24 bytes.
  if (image.width == 0 || image.height == 0 ||
      image.rgba.size() != std::size_t{image.width} * image.height * 4) {
    return unexpected(std::string("invalid RGBA image"));
  }
  return impl_->native->set_icon(image);
}

void Window::on_window_event(WindowEventHandler handler) {
  impl_->handlers.push_back(std::move(handler));
}

void Window::on_geometry_change(GeometryHandler handler) {
  // No handler is kept for a destroyed window, and the native window is asked to report geometry
  // only when the first handler arrives.
  if (impl_->gone) return;
  if (impl_->geometry_handlers.empty()) impl_->native->watch_geometry();
  impl_->geometry_handlers.push_back(std::move(handler));
}

void Window::run_on_main_thread(std::function<void()> work) const {
  impl_->main_thread->run(std::move(work));
}

namespace detail {

void WindowImpl::notify(WindowEvent event) {
  Window window(shared_from_this());
  // Because a copy is iterated, a handler added during notification first runs on the next event.
  auto listening = handlers;  // a handler may add another
  for (auto& handler : listening) handler(window, event);
}

void WindowImpl::focus_changed(bool gained) {
  notify(gained ? WindowEvent::focused : WindowEvent::unfocused);
  // The window's pages also get focus or blur as an event with a null payload.
  if (auto owner = app.lock())
    owner->deliver_to_pages(label, gained ? "tavlora://focus" : "tavlora://blur", "null");
}

void WindowImpl::geometry_changed(const GeometryEvent& event) {
  if (gone) return;
  Window window(shared_from_this());
  auto listening = geometry_handlers;  // a handler may add another
  for (auto& handler : listening) handler(window, event);
}

// A new page starts with no listeners.
void WindowImpl::page_changed() {
  if (auto owner = app.lock()) owner->forget_page(label);
}

void WindowImpl::menu_item_chosen(const std::string& id) {
  if (auto owner = app.lock()) owner->send_menu_event(id);
}

void WindowImpl::destroyed() {
  // A repeated destruction report does nothing, so handlers hear destroyed only once.
  if (gone) return;
  gone = true;
  notify(WindowEvent::destroyed);
  // Handlers may hold a handle of their window; none runs again.
  handlers.clear();
  geometry_handlers.clear();
  // The app's record of this label is dropped only if the app is still alive; the weak reference
  // leaves its lifetime to its other owners.
  if (auto owner = app.lock()) owner->forget_window(label);
}

}  // namespace detail
}  // namespace tavlora::host
