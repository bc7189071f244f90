// Where a bridge call goes once its key and origin are known: refused, to a
// plugin's command, or to the application's command handler.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/bridge/access_check.h"
#include "host/bridge/command_key.h"

namespace tavlora::host {

struct Refused {
  std::string text;
};
struct ToPlugin {
  PluginCommand target;
  std::vector<ResolvedCommand> admitted_by;
};
struct ToApp {};

using CallRoute = std::variant<Refused, ToPlugin, ToApp>;

// `lock` guards `check`; it is held for the check alone.
CallRoute route_call(std::string_view key, std::string_view window_label,
                     std::string_view webview_label, const CallOrigin& origin,
                     const AccessCheck& check, std::mutex& lock);

std::string refusal_text(std::string_view key);
std::string command_not_found_text(std::string_view name);
std::string plugin_not_found_text(std::string_view plugin);

}  // namespace tavlora::host
