#include "host/plugins/placeholder_plugin.h"

#include "host/window.h"

namespace tavlora::host {
namespace {

class PlaceholderPlugin : public Plugin {
 public:
  explicit PlaceholderPlugin(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }

 private:
  std::string name_;
};

class WindowStatePlugin final : public PlaceholderPlugin {
 public:
  WindowStatePlugin() : PlaceholderPlugin("window-state") {}
  void on_window_created(App&, Window& window) override {
    window.show();
    window.set_focus();
  }
};

}  // namespace

std::unique_ptr<Plugin> placeholder_plugin(std::string name) {
  return std::make_unique<PlaceholderPlugin>(std::move(name));
}

std::unique_ptr<Plugin> window_state_plugin() { return std::make_unique<WindowStatePlugin>(); }

}  // namespace tavlora::host
