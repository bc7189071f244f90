/*
 * Splits a bridge call's key into plugin and command, and joins them back.
 */
#include "host/bridge/command_key.h"

namespace tavlora::host {

std::optional<PluginCommand> parse_plugin_command(std::string_view key) {
  constexpr std::string_view prefix = "plugin:";
  if (!key.starts_with(prefix)) return std::nullopt;
  std::string_view rest = key.substr(prefix.size());
  const auto bar = rest.find('|');
  // "plugin:fs" gives plugin "fs" and an empty command.
  if (bar == std::string_view::npos) return PluginCommand{rest, {}};
  std::string_view command = rest.substr(bar + 1);
  // "plugin:fs|read|x" gives "fs" and "read". Both are views into `key`, which must outlive them.
  return PluginCommand{rest.substr(0, bar), command.substr(0, command.find('|'))};
}

std::string plugin_command_key(std::string_view plugin, std::string_view command) {
  return "plugin:" + std::string(plugin) + "|" + std::string(command);
}

}  // namespace tavlora::host
