/*
 * Checks that the access table built from the catalogue holds exactly the command keys that a
 * fixed list of grants reaches, and that each key is limited to window "main". table() builds the
 * table once and caches it, and reach() follows one grant recursively through default sets, named
 * sets and permissions, adding a "plugin:<name>|<command>" key for each allowed command. The first
 * test compares the key sets and the per-plugin counts. The second checks the single row under
 * each key, the empty denial and command-scope tables, and the one empty global fs scope.
 */
#include "host/authority/access_table.h"

#include <gtest/gtest.h>

#include <set>

#include "catalogue_helpers.h"

namespace tavlora::host {
namespace {

const ResolvedAccessTable& table() {
  // Built on the first call and kept in a function-local static, so every test reads the same
  // table.
  static const ResolvedAccessTable built = *build_access_table();
  return built;
}

// The command keys a grant reaches through the catalogue: a default set or
// named set through its members, a permission through its allowed commands.
void reach(const std::string& plugin, const std::string& id, std::set<std::string>& keys) {
  const PermissionManifest& m = test_catalogue().at(plugin);
  // A default set or named set expands into its members, and any other id is looked up among the
  // manifest's permissions.
  if (id == "default" || m.sets.contains(id)) {
    const Texts& members = id == "default" ? m.default_set->members : m.sets.at(id).members;
    for (const std::string& member : members) {
      if (plugin == "core") {
        // The core manifest's members are qualified, so "core:window:default" splits at its last
        // colon into plugin "core:window" and id "default".
        const auto split = member.rfind(':');
        reach(member.substr(0, split), member.substr(split + 1), keys);
      } else {
        // Members of the other manifests name entries of the same plugin, so the plugin key
        // carries over unchanged.
        reach(plugin, member, keys);
      }
    }
    return;
  }
  // Core plugin keys lose their "core:" prefix, so the command "close" reached through
  // "core:window" becomes "plugin:window|close".
  const std::string name = plugin.starts_with("core:") ? plugin.substr(5) : plugin;
  const CommandPermission& permission = m.permissions.at(id);
  // reach() gathers only allowed commands, so it relies on no reached permission denying anything.
  EXPECT_TRUE(permission.denied_commands.empty()) << plugin << " " << id;
  for (const std::string& command : permission.allowed_commands)
    keys.insert("plugin:" + name + "|" + command);
}

TEST(AccessTable, KeysAreWhatTheGrantsReach) {
  std::set<std::string> granted;
  reach("core", "default", granted);
  for (const char* id : {"allow-close", "allow-destroy", "allow-maximize", "allow-minimize",
                         "allow-set-focus", "allow-set-icon", "allow-show",
                         "allow-start-dragging", "allow-toggle-maximize"})
    reach("core:window", id, granted);
  for (const char* plugin : {"dialog", "fs", "notification", "os"})
    reach(plugin, "default", granted);
  reach("shell", "allow-open", granted);
  // This key is added by hand rather than through reach(), because the catalogue's
  // allow-write-file also lists "open" and "write", and the table holds neither of them, as the
  // last loop checks.
  granted.insert("plugin:fs|write_file");  // on its own, without "open" and "write"

  const Texts keys = keys_of(table().allowed_table);
  EXPECT_EQ(keys, Texts(granted.begin(), granted.end()));
  // 138 is the sum of the per-plugin counts below, 8+3+4+10+5+22+16+7+8+1+1+12+4+37.
  ASSERT_EQ(keys.size(), 138u);
  EXPECT_EQ(keys.front(), "plugin:app|bundle_type");
  EXPECT_EQ(keys.back(), "plugin:window|toggle_maximize");

  std::map<std::string, int> per_plugin;
  // The prefix runs through the "|", so "plugin:fs|write_file" is counted under "plugin:fs|".
  for (const std::string& key : keys) ++per_plugin[key.substr(0, key.find('|') + 1)];
  EXPECT_EQ(per_plugin, (std::map<std::string, int>{
                            {"plugin:app|", 8},     {"plugin:dialog|", 3},
                            {"plugin:event|", 4},   {"plugin:fs|", 10},
                            {"plugin:image|", 5},   {"plugin:menu|", 22},
                            {"plugin:notification|", 16}, {"plugin:os|", 7},
                            {"plugin:path|", 8},    {"plugin:resources|", 1},
                            {"plugin:shell|", 1},   {"plugin:tray|", 12},
                            {"plugin:webview|", 4}, {"plugin:window|", 37}}));
  // Scope permission names are keys too, since the fs default members create-app-specific-dirs and
  // read-app-specific-dirs-recursive list "scope-app-index" and "scope-app-recursive" among their
  // allowed commands.
  for (const char* key : {"plugin:app|host_version", "plugin:fs|scope-app-index",
                          "plugin:fs|scope-app-recursive",
                          "plugin:window|internal_toggle_maximize"})
    EXPECT_TRUE(table().allowed_table.contains(key)) << key;
  // These are commands of permissions that no grant reaches, plus bare keys without the "plugin:"
  // prefix, and all of them must be absent.
  for (const char* key : {"plugin:app|app_hide", "plugin:webview|print", "plugin:os|hostname",
                          "plugin:fs|open", "plugin:fs|write", "plugin:fs|stat",
                          "plugin:window|set_title", "plugin:window|hide", "plugin:shell|execute",
                          "plugin:log|log", "plugin:window-state|save_window_state",
                          "set_api_base_url", "api_request"})
    EXPECT_FALSE(table().allowed_table.contains(key)) << key;
}

TEST(AccessTable, EveryKeyHasTheOneRowOfWindowMain) {
  const auto main = GlobPattern::compile("main");
  // The one expected row has no scope id, the window pattern "main", no web-view patterns and a
  // local context.
  const ResolvedCommand expected{std::nullopt, {*main}, {}, LocalContext{}};
  for (const auto& [key, rows] : table().allowed_table) {
    ASSERT_EQ(rows.size(), 1u) << key;
    EXPECT_EQ(rows.front(), expected) << key;
  }
  EXPECT_TRUE(table().denied_table.empty());
  EXPECT_TRUE(table().command_scopes.empty());
  ASSERT_EQ(keys_of(table().global_scopes), Texts{"fs"});
  EXPECT_EQ(table().global_scopes.at("fs"), ResolvedScope{});
  EXPECT_FALSE(table().has_app_manifest);
}

}  // namespace
}  // namespace tavlora::host
