#include "host/authority/permission_catalogue.h"

#include "host/authority/catalogue_entries.h"

namespace tavlora::host {

// Assembles the catalogue by plugin key. The file-system manifest gets its sets attached before
// insertion, and each insert replaces any entry stored earlier under the same key.
PermissionCatalogue build_permission_catalogue() {
  PermissionCatalogue catalogue;
  add_core_entries(catalogue);
  catalogue.insert_or_assign("core:window", window_manifest());
  catalogue.insert_or_assign("dialog", dialog_manifest());
  PermissionManifest fs = fs_manifest_without_sets();
  fs.sets = fs_permission_sets();
  catalogue.insert_or_assign("fs", std::move(fs));
  add_plugin_entries(catalogue);
  return catalogue;
}

}  // namespace tavlora::host
