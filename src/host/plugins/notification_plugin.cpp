/*
 * Answers the page's notification commands: both permission queries report that permission is
 * granted. "notify" checks that the options argument is an object with a text title, then asks the
 * desktop to show a notification under the product name, passing along the title, body and icon
 * members. Any other command returns false, leaving it to other plugins.
 */
#include "host/plugins/notification_plugin.h"

#include "host/app.h"
#include "host/command_args.h"

namespace tavlora::host {
namespace {

using nlohmann::json;

class NotificationPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "notification"; }

  // Returns true once a command is answered. "is_permission_granted" resolves with true and
  // "request_permission" with the text "granted", without consulting the desktop.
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
    // A desktop without a notification service shows nothing; that is not
    // the page's failure.
    app.desktop().show_notification({app.context().config.product_name, text_member(**options, "title"),
                       text_member(**options, "body"), text_member(**options, "icon")});
    call.resolver.resolve(json());
  }
};

}  // namespace

std::unique_ptr<Plugin> notification_plugin() { return std::make_unique<NotificationPlugin>(); }

}  // namespace tavlora::host
