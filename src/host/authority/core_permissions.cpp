/*
 * Fills the permission catalogue with the "core" manifest and eight core plugin manifests. The
 * "core" manifest holds only a default set, which gathers the default sets of nine core plugins.
 * Each plugin manifest comes from regular_manifest, given the plugin's command names and a list of
 * "allow-" identifiers. The allow- lists of app and webview name fewer entries than their
 * commands; the others name one per command.
 */
#include "host/authority/catalogue_entries.h"
#include "host/authority/permission_rules.h"

namespace tavlora::host {

void add_core_entries(PermissionCatalogue& catalogue) {
  PermissionManifest core;
  // Each member names the default set of the core plugin before ":default".
  core.default_set = permission_set(
      "default", {"core:path:default", "core:event:default", "core:window:default",
                  "core:webview:default", "core:app:default", "core:image:default",
                  "core:resources:default", "core:menu:default", "core:tray:default"});
  catalogue.insert_or_assign("core", std::move(core));

  // Fifteen commands but eight allow- entries: app_hide, app_show, default_window_icon,
  // set_app_theme, set_dock_visibility and the two data-store commands get none.
  catalogue.insert_or_assign(
      "core:app",
      regular_manifest({"app_hide", "app_show", "bundle_type", "default_window_icon",
                        "fetch_data_store_identifiers", host_version_command, "identifier", "name",
                        "register_listener", "remove_data_store", "remove_listener",
                        "set_app_theme", "set_dock_visibility", "supports_multiple_windows",
                        "version"},
                       {"allow-version", "allow-name", "allow-host-version", "allow-identifier",
                        "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
                        "allow-supports-multiple-windows"}));

  // One allow- entry per command, listed in a different order.
  catalogue.insert_or_assign(
      "core:event", regular_manifest({"emit", "emit_to", "listen", "unlisten"},
                                     {"allow-listen", "allow-unlisten", "allow-emit",
                                      "allow-emit-to"}));

  // Five commands, each with its allow- entry, listed in a different order.
  catalogue.insert_or_assign(
      "core:image",
      regular_manifest({"from_bytes", "from_path", "new", "rgba", "size"},
                       {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba",
                        "allow-size"}));

  // Twenty-two commands and twenty-two allow- entries, each a command's name with "-" for "_".
  catalogue.insert_or_assign(
      "core:menu",
      regular_manifest(
          {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
           "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
           "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
           "set_checked", "set_enabled", "set_icon", "set_text", "text"},
          {"allow-new", "allow-append", "allow-prepend", "allow-insert", "allow-remove",
           "allow-remove-at", "allow-items", "allow-get", "allow-popup", "allow-create-default",
           "allow-set-as-app-menu", "allow-set-as-window-menu", "allow-text", "allow-set-text",
           "allow-is-enabled", "allow-set-enabled", "allow-set-accelerator",
           "allow-set-as-windows-menu-for-nsapp", "allow-set-as-help-menu-for-nsapp",
           "allow-is-checked", "allow-set-checked", "allow-set-icon"}));

  // Eight commands, each with an allow- entry; the allow- list runs in its own order.
  catalogue.insert_or_assign(
      "core:path",
      regular_manifest({"basename", "dirname", "extname", "is_absolute", "join", "normalize",
                        "resolve", "resolve_directory"},
                       {"allow-resolve-directory", "allow-resolve", "allow-normalize",
                        "allow-join", "allow-dirname", "allow-extname", "allow-basename",
                        "allow-is-absolute"}));

  // One command, one allow- entry.
  catalogue.insert_or_assign("core:resources", regular_manifest({"close"}, {"allow-close"}));

  // Twelve commands, each with its allow- entry.
  catalogue.insert_or_assign(
      "core:tray",
      regular_manifest({"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
                        "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
                       {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon",
                        "allow-set-menu", "allow-set-tooltip", "allow-set-title",
                        "allow-set-visible", "allow-set-temp-dir-path",
                        "allow-set-icon-as-template", "allow-set-icon-with-as-template",
                        "allow-set-show-menu-on-left-click"}));

  // Eighteen commands but only four allow- entries, the same four "plugin:webview|" commands that
  // access_table.cpp grants; creating, closing, showing, resizing and zooming web views have none.
  catalogue.insert_or_assign(
      "core:webview",
      regular_manifest({"clear_all_browsing_data", "create_webview", "create_webview_window",
                        "get_all_webviews", "internal_toggle_devtools", "print", "reparent",
                        "set_webview_auto_resize", "set_webview_background_color",
                        "set_webview_focus", "set_webview_position", "set_webview_size",
                        "set_webview_zoom", "webview_close", "webview_hide", "webview_position",
                        "webview_show", "webview_size"},
                       {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
                        "allow-internal-toggle-devtools"}));
}

}  // namespace tavlora::host
