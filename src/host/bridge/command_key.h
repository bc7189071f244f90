// How a bridge call names what it wants: "plugin:<plugin>|<command>" for a
// plugin's command, any other text for one of the application's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavlora::host {

struct PluginCommand {
  std::string_view plugin;
  std::string_view command;  // empty when the key has no "|"
};

// The plugin and command a key names, or nothing when it does not begin
// with "plugin:". The command stops at a second "|".
std::optional<PluginCommand> parse_plugin_command(std::string_view key);
// The key of a plugin's command.
std::string plugin_command_key(std::string_view plugin, std::string_view command);

}  // namespace tavlora::host
