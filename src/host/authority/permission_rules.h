// How the catalogue's regular content is derived from command names.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "host/authority/permission_catalogue.h"

namespace tavlora::host {

// "set_as_app_menu" -> "set-as-app-menu".
std::string permission_suffix(std::string_view command);

CommandPermission allow_permission(std::string_view command);
CommandPermission deny_permission(std::string_view command);

PermissionSet permission_set(std::string_view identifier,
                             std::initializer_list<std::string_view> members);

// Stores the permission under its own identifier; a repeat replaces.
void add_permission(PermissionManifest& manifest, CommandPermission permission);

// The manifest of a plugin whose permissions are exactly the allow/deny
// pair of each of its commands, with the given default set.
PermissionManifest regular_manifest(std::initializer_list<std::string_view> commands,
                                    std::initializer_list<std::string_view> default_members);

}  // namespace tavlora::host
