#include "host/authority/access_table.h"

#include <string_view>

#include "host/authority/permission_catalogue.h"

namespace tavlora::host {
namespace {

// The commands that the catalogue's grants for window "main" reach: the
// default sets of the core plugins, "dialog", "fs", "notification" and
// "os", nine more window commands, "open" of "shell", and "write_file" of
// "fs" on its own (the page writes where the save dialog said).
struct Grant {
  std::string_view prefix;
  std::initializer_list<std::string_view> commands;
};
const Grant granted_commands[] = {
    {"plugin:app|",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
      "supports_multiple_windows", host_version_command, "version"}},
    {"plugin:dialog|", {"message", "open", "save"}},
    {"plugin:event|", {"emit", "emit_to", "listen", "unlisten"}},
    // The two scope identifiers come from permissions that list them among
    // their commands; the plugin has no command of either name.
    {"plugin:fs|",
     {"exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
      "read_text_file_lines_next", "scope-app-index", "scope-app-recursive", "write_file"}},
    {"plugin:image|", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"plugin:menu|",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
      "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
      "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
      "set_checked", "set_enabled", "set_icon", "set_text", "text"}},
    {"plugin:notification|",
     {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active",
      "get_pending", "is_permission_granted", "list_channels", "notify", "permission_state",
      "register_action_types", "register_listener", "remove_active", "request_permission",
      "show"}},
    {"plugin:os|", {"arch", "exe_extension", "family", "locale", "os_type", "platform", "version"}},
    {"plugin:path|",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory"}},
    {"plugin:resources|", {"close"}},
    {"plugin:shell|", {"open"}},
    {"plugin:tray|",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
      "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
      "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"plugin:webview|",
     {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"plugin:window|",
     {"activity_name", "available_monitors", "close", "current_monitor", "cursor_position",
      "destroy", "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize",
      "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
      "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized",
      "is_resizable", "is_visible", "maximize", "minimize", "monitor_from_point",
      "outer_position", "outer_size", "primary_monitor", "scale_factor", "scene_identifier",
      "set_focus", "set_icon", "show", "start_dragging", "theme", "title", "toggle_maximize"}},
};

}  // namespace

Result<ResolvedAccessTable> build_access_table() {
  // Compiled once; every row holds a copy.
  auto main_window = GlobPattern::compile("main");
  if (!main_window) return unexpected(std::move(main_window.error()));
  const ResolvedCommand row{std::nullopt, {*main_window}, {}, LocalContext{}};

  ResolvedAccessTable table;
  for (const Grant& grant : granted_commands)
    for (std::string_view command : grant.commands)
      table.allowed_table.insert_or_assign(std::string(grant.prefix) + std::string(command),
                                           std::vector<ResolvedCommand>{row});
  table.global_scopes.emplace("fs", ResolvedScope{});
  table.has_app_manifest = false;
  return table;
}

}  // namespace tavlora::host
