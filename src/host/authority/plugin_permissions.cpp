/*
 * Adds the "log", "notification", "os", "shell" and "window-state" manifests. Each is made of the
 * regular allow/deny pair per command, has a default set of allow identifiers, and replaces any
 * manifest already stored under its key.
 */
#include "host/authority/catalogue_entries.h"
#include "host/authority/permission_rules.h"

namespace tavlora::host {

void add_plugin_entries(PermissionCatalogue& catalogue) {
  catalogue.insert_or_assign("log", regular_manifest({"log"}, {"allow-log"}));

  // The default set names the allow permission of each of the sixteen commands, in an order of its
  // own that the set's members keep.
  catalogue.insert_or_assign(
      "notification",
      regular_manifest({"batch", "cancel", "check_permissions", "create_channel",
                        "delete_channel", "get_active", "get_pending", "is_permission_granted",
                        "list_channels", "notify", "permission_state", "register_action_types",
                        "register_listener", "remove_active", "request_permission", "show"},
                       {"allow-is-permission-granted", "allow-request-permission", "allow-notify",
                        "allow-register-action-types", "allow-register-listener", "allow-cancel",
                        "allow-get-pending", "allow-remove-active", "allow-get-active",
                        "allow-check-permissions", "allow-show", "allow-batch",
                        "allow-list-channels", "allow-delete-channel", "allow-create-channel",
                        "allow-permission-state"}));

  // The host name is not in the default set.
  catalogue.insert_or_assign(
      "os", regular_manifest({"arch", "exe_extension", "family", "hostname", "locale", "os_type",
                              "platform", "version"},
                             {"allow-arch", "allow-exe-extension", "allow-family", "allow-locale",
                              "allow-os-type", "allow-platform", "allow-version"}));

  // No URL scope: the shell plugin's own "open" setting is the only filter.
  catalogue.insert_or_assign(
      "shell",
      regular_manifest({"execute", "kill", "open", "spawn", "stdin_write"}, {"allow-open"}));

  // "restore_state" becomes "allow-restore-state" and "save_window_state" becomes
  // "allow-save-window-state", so the default set grants all three commands.
  catalogue.insert_or_assign(
      "window-state",
      regular_manifest({"filename", "restore_state", "save_window_state"},
                       {"allow-filename", "allow-restore-state", "allow-save-window-state"}));
}

}  // namespace tavlora::host
