#include "host/bridge/route_call.h"

namespace tavlora::host {

std::string refusal_text(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

std::string command_not_found_text(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

std::string plugin_not_found_text(std::string_view plugin) {
  return "plugin " + std::string(plugin) + " not found";
}

CallRoute route_call(std::string_view key, std::string_view window_label,
                     std::string_view webview_label, const CallOrigin& origin,
                     const AccessCheck& check, std::mutex& lock) {
  std::vector<ResolvedCommand> rows;
  bool app_manifest = false;
  {
    std::lock_guard guard(lock);
    rows = check.admitting_rows(key, window_label, webview_label, origin);
    app_manifest = check.has_app_manifest();
  }
  const auto plugin = parse_plugin_command(key);
  if ((plugin || app_manifest) && rows.empty()) return Refused{refusal_text(key)};
  if (plugin) return ToPlugin{*plugin, std::move(rows)};
  // The app's own commands carry the user's server session (cookies, base
  // URL), so only the app's own front end may call them.
  if (!origin.local) return Refused{refusal_text(key)};
  return ToApp{};
}

}  // namespace tavlora::host
