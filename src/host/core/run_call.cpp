/*
 * Checks a call against the access rules, then dispatches an admitted call to the plugin its key
 * names or to the app's command handler.
 */
#include "host/core/run_call.h"

#include "host/bridge/route_call.h"
#include "host/core/app_impl.h"
#include "host/guarded_call.h"

namespace tavlora::host::detail {

std::optional<std::string> refusal_of(AppImpl& app, Invoke& call, const CallOrigin& origin) {
  CallRoute route = route_call(call.command, call.window_label, call.webview_label, origin,
                               *app.access_check, app.access_lock);
  if (auto* refused = std::get_if<Refused>(&route)) return std::move(refused->text);
  // Only a ToPlugin route puts its admitting rows on the call.
  if (auto* to_plugin = std::get_if<ToPlugin>(&route))
    call.admitted_by = std::move(to_plugin->admitted_by);
  return std::nullopt;
}

void run_admitted_call(AppImpl& app, Invoke call) {
  // Copied so the whole key stays available after call.command is replaced by the plugin's own
  // command.
  const std::string key = call.command;
  answer_guarded(key, call.resolver, [&] {
    App handle = app.handle();
    if (const auto target = parse_plugin_command(key)) {
      Plugin* plugin = app.plugin_named(target->plugin);
      if (!plugin) return call.resolver.reject(plugin_not_found_text(target->plugin));
      call.command = std::string(target->command);
      if (!plugin->handle(handle, call.command, call))
        call.resolver.reject(command_not_found_text(call.command));
    } else if (!app.command_handler || !app.command_handler(handle, call)) {
      call.resolver.reject(command_not_found_text(call.command));
    }
  });
}

}  // namespace tavlora::host::detail
