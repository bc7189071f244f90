// The catalogue's entries, one builder per group of plugins.
#pragma once

#include "host/authority/permission_catalogue.h"

namespace tavlora::host {

// "core" and the eight core plugins besides "core:window".
void add_core_entries(PermissionCatalogue& catalogue);
PermissionManifest window_manifest();
PermissionManifest dialog_manifest();
// "fs" without its named sets.
PermissionManifest fs_manifest_without_sets();
ByIdentifier<PermissionSet> fs_permission_sets();
// "log", "notification", "os", "shell" and "window-state".
void add_plugin_entries(PermissionCatalogue& catalogue);

}  // namespace tavlora::host
