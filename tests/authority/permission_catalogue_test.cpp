/*
 * Checks the whole permission catalogue. It covers the seventeen manifests in byte order with
 * their permission, set and default-member counts, that records are keyed by their own identifiers
 * and carry no optional fields, and that default members name entries of their own manifest, with
 * "core" naming the qualified defaults of the core plugins. It also checks that ordinary plugins
 * hold exactly one allow and deny pair per command, and spot-checks entries of core:app,
 * core:webview, core:tray, core:menu, core:window, dialog, os, shell, notification, window-state
 * and log. manifest() and permission() are shorthand lookups into the shared test catalogue.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue_helpers.h"

namespace tavlora::host {
namespace {

const PermissionManifest& manifest(std::string_view key) {
  return test_catalogue().at(std::string(key));
}
const CommandPermission& permission(std::string_view key, std::string_view identifier) {
  return manifest(key).permissions.at(std::string(identifier));
}

// The permission counts add up to 542, and only fs has named sets, 151 of them.
TEST(PermissionCatalogue, ManifestsInByteOrderWithTheirCounts) {
  struct Case {
    std::string_view key;
    std::size_t permissions;
    std::size_t sets;
    std::size_t default_members;
  } cases[] = {
      {"core", 0, 0, 9},         {"core:app", 30, 0, 8},      {"core:event", 8, 0, 4},
      {"core:image", 10, 0, 5},  {"core:menu", 44, 0, 22},    {"core:path", 16, 0, 8},
      {"core:resources", 2, 0, 1}, {"core:tray", 24, 0, 12},  {"core:webview", 36, 0, 4},
      {"core:window", 156, 0, 28}, {"dialog", 10, 0, 3},      {"fs", 140, 151, 3},
      {"log", 2, 0, 1},          {"notification", 32, 0, 16}, {"os", 16, 0, 7},
      {"shell", 10, 0, 1},       {"window-state", 6, 0, 3},
  };
  const auto& catalogue = test_catalogue();
  Texts expected_keys;
  std::size_t permissions = 0, sets = 0;
  for (const auto& c : cases) {
    expected_keys.emplace_back(c.key);
    const PermissionManifest& m = manifest(c.key);
    EXPECT_EQ(m.permissions.size(), c.permissions) << c.key;
    EXPECT_EQ(m.sets.size(), c.sets) << c.key;
    ASSERT_TRUE(m.default_set) << c.key;
    EXPECT_EQ(m.default_set->identifier, "default") << c.key;
    // Every default set has an empty description, and the count of its members is checked per
    // manifest.
    EXPECT_EQ(m.default_set->description, "") << c.key;
    EXPECT_EQ(m.default_set->members.size(), c.default_members) << c.key;
    EXPECT_FALSE(m.scope_schema) << c.key;
    permissions += m.permissions.size();
    sets += m.sets.size();
  }
  EXPECT_EQ(keys_of(catalogue), expected_keys);  // "core" before "core:app"
  // The totals are the sums of the per-case counts, so a manifest missing from the cases would
  // show up here as well as in the key list.
  EXPECT_EQ(permissions, 542u);
  EXPECT_EQ(sets, 151u);
}

TEST(PermissionCatalogue, RecordsAreKeyedByTheirIdentifiersAndCarryNoExtras) {
  for (const auto& [key, m] : test_catalogue()) {
    for (const auto& [id, p] : m.permissions) {
      EXPECT_EQ(p.identifier, id) << key;
      EXPECT_FALSE(p.description) << key << " " << id;
      EXPECT_FALSE(p.denied_scope) << key << " " << id;
      EXPECT_FALSE(p.platforms) << key << " " << id;
      EXPECT_FALSE(p.version) << key << " " << id;
      // Only the fs "scope-" permissions carry an allowed scope.
      EXPECT_EQ(p.allowed_scope.has_value(), key == "fs" && id.starts_with("scope-"))
          << key << " " << id;
    }
    for (const auto& [id, s] : m.sets) {
      EXPECT_EQ(s.identifier, id);
      EXPECT_EQ(s.description, "");
    }
    EXPECT_FALSE(m.permissions.contains("default")) << key;
    EXPECT_FALSE(m.sets.contains("default")) << key;
  }
}

TEST(PermissionCatalogue, DefaultMembersNameEntriesOfTheirOwnManifest) {
  for (const auto& [key, m] : test_catalogue()) {
    // "core" is skipped because its members are qualified names of other manifests' defaults,
    // which the checks below cover.
    if (key == "core") continue;
    for (const std::string& member : m.default_set->members)
      EXPECT_TRUE(m.permissions.contains(member) || m.sets.contains(member))
          << key << " " << member;
  }
  // "core" names the default sets of the core plugins, qualified.
  EXPECT_EQ(manifest("core").default_set->members,
            (Texts{"core:path:default", "core:event:default", "core:window:default",
                   "core:webview:default", "core:app:default", "core:image:default",
                   "core:resources:default", "core:menu:default", "core:tray:default"}));
  for (const std::string& member : manifest("core").default_set->members) {
    // Splitting at the last colon turns "core:window:default" into manifest "core:window" and id
    // "default".
    const auto split = member.rfind(':');
    ASSERT_EQ(member.substr(split + 1), "default");
    EXPECT_TRUE(test_catalogue().contains(member.substr(0, split))) << member;
  }
}

// Every permission of these plugins is the allow or deny pair of one
// command, derived from its name; every command has exactly one pair.
TEST(PermissionCatalogue, RegularPluginsHoldExactlyThePairsOfTheirCommands) {
  for (const auto& [key, m] : test_catalogue()) {
    // These three are excluded: core has no permissions, dialog maps several ids to one command
    // (ask and confirm both allow "message"), and fs has scope and multi-command permissions.
    if (key == "core" || key == "dialog" || key == "fs") continue;
    std::map<std::string, int> allowed, denied;
    for (const auto& [id, p] : m.permissions) {
      const bool allow = id.starts_with("allow-");
      ASSERT_TRUE(allow || id.starts_with("deny-")) << key << " " << id;
      // The prefix is dropped ("allow-" is 6 characters, "deny-" is 5) and the hyphens become
      // underscores, so "deny-webview-size" yields "webview_size".
      std::string command = id.substr(allow ? 6 : 5);
      std::replace(command.begin(), command.end(), '-', '_');
      EXPECT_EQ(p.allowed_commands, allow ? Texts{command} : Texts{}) << key << " " << id;
      EXPECT_EQ(p.denied_commands, allow ? Texts{} : Texts{command}) << key << " " << id;
      ++(allow ? allowed : denied)[command];
    }
    // Both sides must name the same commands, and each allowed command must come from exactly one
    // allow id.
    EXPECT_EQ(keys_of(allowed), keys_of(denied)) << key;
    for (const auto& [command, count] : allowed) EXPECT_EQ(count, 1) << key << " " << command;
  }
}

TEST(PermissionCatalogue, CorePluginEdges) {
  const auto& app = *manifest("core:app").default_set;
  EXPECT_EQ(app.members,
            (Texts{"allow-version", "allow-name", "allow-host-version", "allow-identifier",
                   "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
                   "allow-supports-multiple-windows"}));
  // The command of allow-host-version is taken from the host_version_command constant rather than
  // from a literal.
  EXPECT_EQ(permission("core:app", "allow-host-version").allowed_commands,
            Texts{std::string(host_version_command)});
  EXPECT_EQ(permission("core:app", "allow-app-hide").allowed_commands, Texts{"app_hide"});

  const auto& deny_size = permission("core:webview", "deny-webview-size");
  EXPECT_TRUE(deny_size.allowed_commands.empty());
  EXPECT_EQ(deny_size.denied_commands, Texts{"webview_size"});
  const auto& allow_size = permission("core:webview", "allow-webview-size");
  EXPECT_EQ(allow_size.allowed_commands, Texts{"webview_size"});
  EXPECT_TRUE(allow_size.denied_commands.empty());

  EXPECT_EQ(permission("core:tray", "allow-set-show-menu-on-left-click").allowed_commands,
            Texts{"set_show_menu_on_left_click"});
  EXPECT_EQ(permission("core:menu", "allow-set-as-windows-menu-for-nsapp").allowed_commands,
            Texts{"set_as_windows_menu_for_nsapp"});
  // The same id, allow-new, exists in three plugins, each allowing "new".
  for (std::string_view key : {"core:image", "core:menu", "core:tray"})
    EXPECT_EQ(permission(key, "allow-new").allowed_commands, Texts{"new"}) << key;
  EXPECT_EQ(manifest("core:menu").default_set->members.front(), "allow-new");
}

TEST(PermissionCatalogue, WindowEntry) {
  const PermissionManifest& window = manifest("core:window");
  const Texts ids = keys_of(window.permissions);
  EXPECT_EQ(ids.front(), "allow-activity-name");
  EXPECT_EQ(ids.back(), "deny-unminimize");
  const auto unminimize = std::find(ids.begin(), ids.end(), "allow-unminimize");
  ASSERT_NE(unminimize, ids.end());
  // The last "allow-" id is followed directly by the first "deny-" id.
  EXPECT_EQ(*(unminimize + 1), "deny-activity-name");
  // A hyphen sorts before any letter.
  EXPECT_LT(std::find(ids.begin(), ids.end(), "allow-set-max-size"),
            std::find(ids.begin(), ids.end(), "allow-set-maximizable"));
  const auto longest = std::max_element(
      ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
  EXPECT_EQ(*longest, "allow-set-visible-on-all-workspaces");
  // "allow-set-visible-on-all-workspaces" has 6+4+8+3+4+10 = 35 characters.
  EXPECT_EQ(longest->size(), 35u);

  const Texts& members = window.default_set->members;
  EXPECT_EQ(members.front(), "allow-get-all-windows");
  EXPECT_EQ(members[1], "allow-scale-factor");
  EXPECT_EQ(members.back(), "allow-internal-toggle-maximize");
  // The window default leaves these out, which is why the access table test grants them one by
  // one.
  for (std::string_view outside : {"allow-close", "allow-show", "allow-set-focus"})
    EXPECT_EQ(std::count(members.begin(), members.end(), outside), 0) << outside;
  EXPECT_EQ(permission("core:window", "deny-close").denied_commands, Texts{"close"});
}

TEST(PermissionCatalogue, DialogEntry) {
  const PermissionManifest& dialog = manifest("dialog");
  struct Case {
    std::string_view id;
    Texts allowed;
    Texts denied;
  } cases[] = {
      {"allow-ask", {"message"}, {}},     {"allow-confirm", {"message"}, {}},
      {"allow-message", {"message"}, {}}, {"allow-open", {"open"}, {}},
      {"allow-save", {"save"}, {}},       {"deny-ask", {}, {"message"}},
      {"deny-confirm", {}, {"message"}},  {"deny-message", {}, {"message"}},
      {"deny-open", {}, {"open"}},        {"deny-save", {}, {"save"}},
  };
  Texts ids;
  for (const auto& c : cases) {
    ids.emplace_back(c.id);
    EXPECT_EQ(permission("dialog", c.id).allowed_commands, c.allowed) << c.id;
    EXPECT_EQ(permission("dialog", c.id).denied_commands, c.denied) << c.id;
  }
  // The cases list every dialog permission, and in key order, so dialog has no other permissions.
  EXPECT_EQ(keys_of(dialog.permissions), ids);
  EXPECT_EQ(dialog.default_set->members, (Texts{"allow-message", "allow-save", "allow-open"}));
}

TEST(PermissionCatalogue, LastFiveEntries) {
  // One identifier, three plugins: a lookup needs the plugin key.
  for (std::string_view key : {"dialog", "fs", "shell"})
    EXPECT_EQ(permission(key, "allow-open").allowed_commands.front(), "open") << key;
  EXPECT_EQ(permission("core:app", "allow-version").allowed_commands, Texts{"version"});
  EXPECT_EQ(permission("os", "allow-version").allowed_commands, Texts{"version"});
  EXPECT_EQ(permission("notification", "allow-show").allowed_commands, Texts{"show"});

  const Texts& os = manifest("os").default_set->members;
  // allow-hostname exists but is not a default member, so the access table never admits
  // "plugin:os|hostname".
  EXPECT_EQ(std::count(os.begin(), os.end(), "allow-hostname"), 0);
  EXPECT_TRUE(manifest("os").permissions.contains("allow-hostname"));
  EXPECT_EQ(manifest("shell").default_set->members, Texts{"allow-open"});
  // shell's allow-open carries no scope, like every permission outside fs.
  EXPECT_FALSE(permission("shell", "allow-open").allowed_scope);
  const Texts& notification = manifest("notification").default_set->members;
  EXPECT_EQ(notification.front(), "allow-is-permission-granted");
  EXPECT_EQ(notification.back(), "allow-permission-state");
  EXPECT_EQ(manifest("window-state").default_set->members,
            (Texts{"allow-filename", "allow-restore-state", "allow-save-window-state"}));
  EXPECT_EQ(permission("window-state", "deny-save-window-state").denied_commands,
            Texts{"save_window_state"});
  EXPECT_EQ(keys_of(manifest("log").permissions), (Texts{"allow-log", "deny-log"}));
}

}  // namespace
}  // namespace tavlora::host
