/*
 * Implements the core "event" plugin. handle dispatches four commands to private methods, and each
 * path either rejects or resolves the call once. Listeners are stored in the app's page_listeners
 * under the calling web view's label, with ids from the app's counter. Emits go out through the
 * App handle.
 */
#include "host/core/event_commands.h"

#include "host/app.h"
#include "host/command_args.h"
#include "host/core/app_impl.h"

namespace tavlora::host::detail {
namespace {

// The page's own listeners are kept per web view; an event reaches only the
// web views that listen for it.
class EventPlugin final : public Plugin {
 public:
  explicit EventPlugin(AppImpl& app) : app_(app) {}
  std::string_view name() const override { return "event"; }

  // Any other command returns false so the caller can report it as not found; each comma
  // expression runs the void method and then yields true.
  bool handle(App& app, std::string_view command, Invoke& call) override {
    if (command == "listen") return listen(call), true;
    if (command == "unlisten") return unlisten(call), true;
    if (command == "emit") return emit(app, call, false), true;
    if (command == "emit_to") return emit(app, call, true), true;
    return false;
  }

 private:
  void listen(Invoke& call) {
    auto event = string_arg(call, "event");
    if (!event) return call.resolver.reject(event.error());
    // Post-incrementing the app-wide counter gives each listen, from any web view, the next id.
    const EventId id = app_.next_event_id++;
    app_.page_listeners.add(call.webview_label, id, std::move(*event));
    call.resolver.resolve(nlohmann::json(id));
  }

  void unlisten(Invoke& call) {
    auto id = json_arg(call, "eventId");
    if (!id) return call.resolver.reject(id.error());
    // Only an unsigned JSON number gets through, so get<EventId> never sees a negative number, a
    // fraction or a string.
    if (!(*id)->is_number_unsigned()) {
      return call.resolver.reject(invalid_arg_text(call.command, "eventId", "expected an event id"));
    }
    app_.page_listeners.remove(call.webview_label, (*id)->get<EventId>());
    call.resolver.resolve(nlohmann::json());
  }

  void emit(App& app, Invoke& call, bool targeted) {
    auto event = string_arg(call, "event");
    if (!event) return call.resolver.reject(event.error());
    // Stays the JSON text null when the payload is not a JSON object or has no "payload" key;
    // otherwise that value is serialised again with dump.
    std::string payload = "null";
    if (const auto* args = std::get_if<nlohmann::json>(&call.payload)) {
      if (const auto found = args->find("payload"); found != args->end()) payload = found->dump();
    }
    if (targeted) {
      auto target = string_arg(call, "target");
      if (!target) return call.resolver.reject(target.error());
      app.emit_to(*target, *event, std::move(payload));
    } else {
      app.emit(*event, std::move(payload));
    }
    call.resolver.resolve(nlohmann::json());
  }

  AppImpl& app_;
};

}  // namespace

std::unique_ptr<Plugin> make_event_plugin(AppImpl& app) { return std::make_unique<EventPlugin>(app); }

}  // namespace tavlora::host::detail
