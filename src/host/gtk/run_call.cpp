/*
 * Routes one bridge call: a refusal rejects it with the route's text, a plugin route hands it to
 * the named plugin under the plugin's own command name, and any other route goes to the
 * application's command handler. Every miss rejects through the resolver.
 */
#include "host/gtk/run_call.h"

#include "host/bridge/route_call.h"
#include "host/gtk/app_impl.h"

namespace tavlora::host::detail {

void run_call(AppImpl& app, Invoke call, const CallOrigin& origin) {
  // Copied first because the plugin branch overwrites `call.command`.
  const std::string key = call.command;
  const CallRoute route = route_call(key, call.window_label, call.webview_label, origin,
                                     *app.access_check, app.access_lock);
  App handle = app.handle();
  if (const auto* refused = std::get_if<Refused>(&route)) {
    call.resolver.reject(refused->text);
  } else if (const auto* to_plugin = std::get_if<ToPlugin>(&route)) {
    Plugin* plugin = app.plugin_named(to_plugin->target.plugin);
    if (!plugin) return call.resolver.reject(plugin_not_found_text(to_plugin->target.plugin));
    call.command = std::string(to_plugin->target.command);
    if (!plugin->handle(handle, call.command, call))
      call.resolver.reject(command_not_found_text(call.command));
  } else if (!app.command_handler || !app.command_handler(handle, call)) {
    call.resolver.reject(command_not_found_text(key));
  }
}

}  // namespace tavlora::host::detail
