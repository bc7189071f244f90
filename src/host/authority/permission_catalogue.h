// What every plugin lets a page be granted: its permissions, its named sets
// and its default set. Fixed data, built once with the Context; the access
// check never reads it (the resolved access table decides).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tavlora::host {

// The command that reports the version of our desktop web-view host; its
// key is "plugin:app|host_version".
inline constexpr std::string_view host_version_command = "host_version";

// Ordered by byte order of the key, so a prefix comes first.
template <class T>
using ByIdentifier = std::map<std::string, T, std::less<>>;

using PlatformCode = std::uint8_t;

struct CommandPermission {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> allowed_commands;  // command names as the plugin registers them
  std::vector<std::string> denied_commands;
  std::optional<std::vector<nlohmann::json>> allowed_scope;  // entries in the plugin's form
  std::optional<std::vector<nlohmann::json>> denied_scope;
  std::optional<std::vector<PlatformCode>> platforms;
  std::optional<std::uint64_t> version;  // greater than zero when present

  bool operator==(const CommandPermission&) const = default;
};

struct PermissionSet {
  std::string identifier;
  std::string description;  // present, and empty throughout
  // Bare identifiers of the same manifest, in the order the set lists them;
  // only "core"'s default set names others as "<plugin key>:<identifier>".
  std::vector<std::string> members;

  bool operator==(const PermissionSet&) const = default;
};

struct PermissionManifest {
  std::optional<PermissionSet> default_set;
  ByIdentifier<CommandPermission> permissions;
  ByIdentifier<PermissionSet> sets;
  std::optional<nlohmann::json> scope_schema;
};

// Plugin key ("core:window", "fs", ...) to that plugin's manifest.
using PermissionCatalogue = ByIdentifier<PermissionManifest>;

// The 17 manifests, built from the constants in this folder.
PermissionCatalogue build_permission_catalogue();

}  // namespace tavlora::host
