// The app's record of one window: its label, the backend's window, and the
// handlers the program added; it hears what the window reports. Main
// thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/main_thread.h"
#include "host/core/native_window.h"
#include "host/window.h"

namespace tavlora::host::detail {

struct AppImpl;

struct WindowImpl final : WindowEvents, std::enable_shared_from_this<WindowImpl> {
  WindowImpl(std::string name, std::shared_ptr<MainThread> main, std::weak_ptr<AppImpl> owner)
      : label(std::move(name)), main_thread(std::move(main)), app(std::move(owner)) {}

  std::string label;
  std::unique_ptr<NativeWindow> native;
  std::shared_ptr<MainThread> main_thread;
  std::weak_ptr<AppImpl> app;
  bool gone = false;  // destroyed
  std::vector<WindowEventHandler> handlers;
  std::vector<GeometryHandler> geometry_handlers;

  void focus_changed(bool gained) override;
  void geometry_changed(const GeometryEvent& event) override;
  void page_changed() override;
  void menu_item_chosen(const std::string& id) override;
  void destroyed() override;

 private:
  void notify(WindowEvent event);
};

}  // namespace tavlora::host::detail
