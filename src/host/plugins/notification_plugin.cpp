#include "host/plugins/notification_plugin.h"

#include <gio/gio.h>

#include "host/app.h"
#include "host/command_args.h"

namespace tavlora::host {
namespace {

using nlohmann::json;

struct Notice {
  std::string app_name;
  std::string title;
  std::string body;
  std::string icon;
};

// Sent to the desktop's notification service on the session bus; a
// desktop without one shows nothing, and that is not the page's failure.
void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Notice> notice(static_cast<Notice*>(data));
  GDBusConnection* bus = g_bus_get_finish(result, nullptr);
  if (!bus) return;
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_dbus_connection_call(
      bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify",
      g_variant_new("(susssasa{sv}i)", notice->app_name.c_str(), 0u, notice->icon.c_str(),
                    notice->title.c_str(), notice->body.c_str(), &actions, &hints, -1),
      nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  g_object_unref(bus);
}

class NotificationPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "notification"; }

  bool handle(App& app, std::string_view command, Invoke& call) override {
    if (command == "is_permission_granted") {
      call.resolver.resolve(json(true));
    } else if (command == "request_permission") {
      call.resolver.resolve(json("granted"));
    } else if (command == "notify") {
      notify(app, call);
    } else {
      return false;
    }
    return true;
  }

 private:
  static void notify(App& app, Invoke& call) {
    auto options = json_arg(call, "options");
    if (!options) return call.resolver.reject(options.error());
    if (!(*options)->is_object() || !(*options)->contains("title") ||
        !(**options)["title"].is_string()) {
      return call.resolver.reject(
          invalid_arg_text(call.command, "options", "expected an object with a text `title`"));
    }
    auto* notice = new Notice{app.context().config.product_name, text_member(**options, "title"),
                              text_member(**options, "body"), text_member(**options, "icon")};
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, notice);
    call.resolver.resolve(json());
  }
};

}  // namespace

std::unique_ptr<Plugin> notification_plugin() { return std::make_unique<NotificationPlugin>(); }

}  // namespace tavlora::host
