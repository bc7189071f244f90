/*
 * Derives catalogue entries from command names. It makes allow and deny permissions named after
 * the command with underscores turned into hyphens, sets built from listed members, and manifests
 * holding one pair per command, keyed by identifier.
 */
#include "host/authority/permission_rules.h"

#include <algorithm>

namespace tavlora::host {

std::string permission_suffix(std::string_view command) {
  std::string suffix(command);
  std::replace(suffix.begin(), suffix.end(), '_', '-');
  return suffix;
}

CommandPermission allow_permission(std::string_view command) {
  CommandPermission permission;
  permission.identifier = "allow-" + permission_suffix(command);
  permission.allowed_commands.emplace_back(command);
  return permission;
}

CommandPermission deny_permission(std::string_view command) {
  CommandPermission permission;
  permission.identifier = "deny-" + permission_suffix(command);
  permission.denied_commands.emplace_back(command);
  return permission;
}

PermissionSet permission_set(std::string_view identifier,
                             std::initializer_list<std::string_view> members) {
  PermissionSet set;
  set.identifier = identifier;
  set.members.assign(members.begin(), members.end());
  return set;
}

void add_permission(PermissionManifest& manifest, CommandPermission permission) {
  // The key is copied first, since the identifier is read from the same permission that is moved
  // into the map.
  std::string key = permission.identifier;
  manifest.permissions.insert_or_assign(std::move(key), std::move(permission));
}

PermissionManifest regular_manifest(std::initializer_list<std::string_view> commands,
                                    std::initializer_list<std::string_view> default_members) {
  PermissionManifest manifest;
  manifest.default_set = permission_set("default", default_members);
  // Each command adds two entries. Two command names that differ only in "_" versus "-" would map
  // to the same identifiers, and the later pair would replace the earlier one.
  for (std::string_view command : commands) {
    add_permission(manifest, allow_permission(command));
    add_permission(manifest, deny_permission(command));
  }
  return manifest;
}

}  // namespace tavlora::host
