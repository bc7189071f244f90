/*
 * Maps the page's window commands onto calls on a Window. Simple actions come from a static table
 * of names and functions, while is_focused and set_icon build their own answers. The command is
 * checked against the known names first, then the target window is found by the `label` argument
 * or the caller's label. The result or the error goes back through the resolver.
 */
#include "host/plugins/window_plugin.h"

#include <algorithm>

#include "host/app.h"
#include "host/command_args.h"

namespace tavlora::host {
namespace {

// The window commands the page uses; each acts on the window named by
// `label`, or on the caller's own window.
class WindowPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "window"; }

  bool handle(App& app, std::string_view command, Invoke& call) override {
    using Action = void (*)(Window&);
    // internal_toggle_maximize runs the same action as toggle_maximize.
    static const std::pair<std::string_view, Action> actions[] = {
        {"show", [](Window& w) { w.show(); }},
        {"set_focus", [](Window& w) { w.set_focus(); }},
        {"minimize", [](Window& w) { w.minimize(); }},
        {"toggle_maximize", [](Window& w) { w.toggle_maximize(); }},
        {"internal_toggle_maximize", [](Window& w) { w.toggle_maximize(); }},
        {"start_dragging", [](Window& w) { w.start_dragging(); }},
        {"close", [](Window& w) { w.close(); }},
        {"destroy", [](Window& w) { w.destroy(); }},
    };
    // The command is checked before the window lookup, so an unknown command is left to other
    // plugins rather than rejected with a window-not-found error.
    const bool known = command == "is_focused" || command == "set_icon" ||
                       std::any_of(std::begin(actions), std::end(actions),
                                   [&](auto& entry) { return entry.first == command; });
    if (!known) return false;

    auto window = target(app, call);
    if (!window) {
      call.resolver.reject(window.error());
      return true;
    }
    if (command == "is_focused") {
      call.resolver.resolve(nlohmann::json(window->is_focused()));
    } else if (command == "set_icon") {
      set_icon(*window, call);
    } else {
      // Names in the table are distinct, so exactly one action runs.
      for (auto& [name, action] : actions)
        if (name == command) action(*window);
      call.resolver.resolve(nlohmann::json());
    }
    return true;
  }

 private:
  static Result<Window> target(App& app, const Invoke& call) {
    std::string label = call.window_label;
    // Only a JSON payload can carry a label. A raw byte payload, or a label that is not text,
    // keeps the caller's own window.
    if (const auto* args = std::get_if<nlohmann::json>(&call.payload)) {
      if (const auto found = args->find("label"); found != args->end() && found->is_string())
        label = found->get<std::string>();
    }
    auto window = app.window(label);
    if (!window) return unexpected("window not found: " + label);
    return *window;
  }

  // The icon comes as the bytes of an image file: a raw payload, or the
  // array of numbers in `value`.
  static void set_icon(Window& window, Invoke& call) {
    InvokeBytes bytes;
    // A raw payload is copied as it is. Otherwise the array in `value` is converted, and a bad one
    // rejects the call.
    if (const auto* raw = std::get_if<InvokeBytes>(&call.payload)) {
      bytes = *raw;
    } else {
      auto value = bytes_arg(call, "value", "expected the bytes of an image");
      if (!value) return call.resolver.reject(value.error());
      bytes = std::move(*value);
    }
    auto applied = window.set_icon(bytes);
    if (!applied) return call.resolver.reject(applied.error());
    call.resolver.resolve(nlohmann::json());
  }
};

}  // namespace

std::unique_ptr<Plugin> window_plugin() { return std::make_unique<WindowPlugin>(); }

}  // namespace tavlora::host
