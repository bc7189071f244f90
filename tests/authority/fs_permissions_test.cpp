/*
 * Checks the fs plugin's manifest in the shared catalogue: how its permission ids fall under each
 * prefix and where the key order places chosen neighbours, its default set, the allowed and denied
 * command lists of chosen permissions, the path scopes of the "scope-" permissions, and its
 * permission sets. fs() and permission() look entries up through the test catalogue. position()
 * turns an id into its index in a key list, so that adjacency can be checked as a difference of
 * one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue_helpers.h"

namespace tavlora::host {
namespace {

using nlohmann::json;

const PermissionManifest& fs() { return test_catalogue().at("fs"); }
const CommandPermission& permission(std::string_view id) {
  return fs().permissions.at(std::string(id));
}
// An id that is absent yields ids.size(). An adjacency check whose "after" is missing fails,
// because no index plus one equals the size, except for the last element.
std::size_t position(const Texts& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) - ids.begin();
}

TEST(FsPermissions, GroupsAndOrder) {
  const Texts ids = keys_of(fs().permissions);
  std::map<std::string, int> by_prefix;
  for (const std::string& id : ids) {
    // "scope" has no hyphen, so find would return npos and npos + 1 wraps to 0, giving an empty
    // prefix. It is counted on its own instead, while "allow-copy-file" counts under "allow-".
    if (id == "scope")
      ++by_prefix["scope"];
    else
      ++by_prefix[id.substr(0, id.find('-') + 1)];
  }
  // The counts sum to 140, the fs permission total checked in the catalogue test.
  EXPECT_EQ(by_prefix, (std::map<std::string, int>{{"allow-", 27}, {"deny-", 29}, {"create-", 1},
                                                   {"read-", 5}, {"write-", 2}, {"scope", 1},
                                                   {"scope-", 75}}));
  EXPECT_EQ(ids.front(), "allow-copy-file");
  EXPECT_EQ(ids.back(), "write-files");
  // Each pair must be adjacent in byte order. A prefix sorts before its extensions ("scope" before
  // "scope-app"), and "-" sorts before letters, so "scope-app-recursive" precedes "scope-appcache"
  // and "scope-temp-recursive" precedes "scope-template".
  for (auto [before, after] : {std::pair{"scope", "scope-app"},
                               std::pair{"scope-app-recursive", "scope-appcache"},
                               std::pair{"scope-temp-recursive", "scope-template"},
                               std::pair{"deny-watch", "deny-webview-data-linux"},
                               std::pair{"deny-webview-data-windows", "deny-write"},
                               std::pair{"allow-write-text-file", "create-app-specific-dirs"}})
    EXPECT_EQ(position(ids, before) + 1, position(ids, after)) << before << " " << after;
  // The default members keep their listed order rather than being sorted.
  EXPECT_EQ(fs().default_set->members,
            (Texts{"create-app-specific-dirs", "read-app-specific-dirs-recursive",
                   "deny-default"}));
}

TEST(FsPermissions, CommandLists) {
  struct Case {
    std::string_view id;
    Texts allowed;
    Texts denied;
  } cases[] = {
      {"allow-write-file", {"write_file", "open", "write"}, {}},
      {"deny-write-file", {}, {"write_file"}},
      {"allow-read-text-file-lines", {"read_text_file_lines", "read_text_file_lines_next"}, {}},
      {"deny-read-text-file-lines", {}, {"read_text_file_lines"}},
      {"allow-read-dir", {"read_dir"}, {}},
      {"deny-read-dir", {}, {"read_dir"}},
      {"allow-start-accessing-security-scoped-resource",
       {"start_accessing_security_scoped_resource"}, {}},
      {"create-app-specific-dirs", {"mkdir", "scope-app-index"}, {}},
      {"read-app-specific-dirs-recursive",
       {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "exists", "scope-app-recursive"},
       {}},
      {"read-all",
       {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch",
        "unwatch"},
       {}},
      {"read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}, {}},
      {"read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}, {}},
      {"read-files",
       {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"},
       {}},
      {"write-files",
       {"create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
        "write_text_file"},
       {}},
      {"write-all",
       {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write",
        "write_file", "write_text_file"},
       {}},
      {"deny-webview-data-linux", {}, {}},
      {"deny-webview-data-windows", {}, {}},
      {"scope", {}, {}},
  };
  // Command lists are compared in order, and none of these permissions may carry an allowed scope.
  for (const auto& c : cases) {
    EXPECT_EQ(permission(c.id).allowed_commands, c.allowed) << c.id;
    EXPECT_EQ(permission(c.id).denied_commands, c.denied) << c.id;
    EXPECT_FALSE(permission(c.id).allowed_scope) << c.id;
  }
  // The security-scoped commands only through their own permissions.
  for (const auto& [id, p] : fs().permissions) {
    const Texts& allowed = p.allowed_commands;
    // The start and stop permissions are skipped. Every other permission, deny ones included, must
    // list no command containing "security_scoped".
    if (id.starts_with("allow-start") || id.starts_with("allow-stop")) continue;
    EXPECT_EQ(std::count_if(allowed.begin(), allowed.end(),
                            [](const auto& c) { return c.find("security_scoped") != c.npos; }),
              0)
        << id;
  }
}

TEST(FsPermissions, ScopePermissions) {
  auto paths = [](std::initializer_list<std::string_view> texts) {
    std::vector<json> values;
    // Each scope entry is an object with the single field "path".
    for (auto text : texts) values.push_back(json{{"path", text}});
    return values;
  };
  struct Case {
    std::string_view id;
    std::vector<json> scope;
  } cases[] = {
      {"scope-app-index",
       paths({"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"})},
      {"scope-app",
       paths({"$APPCONFIG", "$APPCONFIG/*", "$APPDATA", "$APPDATA/*", "$APPLOCALDATA",
              "$APPLOCALDATA/*", "$APPCACHE", "$APPCACHE/*", "$APPLOG", "$APPLOG/*"})},
      {"scope-app-recursive",
       paths({"$APPCONFIG", "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA",
              "$APPLOCALDATA/**", "$APPCACHE", "$APPCACHE/**", "$APPLOG", "$APPLOG/**"})},
      {"scope-exe-recursive", paths({"$EXE", "$EXE/**"})},
      {"scope-applocaldata", paths({"$APPLOCALDATA", "$APPLOCALDATA/*"})},
      {"scope-video-index", paths({"$VIDEO"})},
      {"scope-template", paths({"$TEMPLATE", "$TEMPLATE/*"})},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(permission(c.id).allowed_scope) << c.id;
    EXPECT_EQ(*permission(c.id).allowed_scope, c.scope) << c.id;
  }
  for (const auto& [id, p] : fs().permissions) {
    // Only "scope-" ids are checked, so "scope" itself, whose allowed scope is empty, is left out.
    if (!id.starts_with("scope-")) continue;
    EXPECT_TRUE(p.allowed_commands.empty() && p.denied_commands.empty()) << id;
    // Each scope permission has only path entries, and every path starts with a "$" variable.
    for (const json& entry : *p.allowed_scope) {
      ASSERT_TRUE(entry.is_object()) << id;
      EXPECT_EQ(entry.size(), 1u) << id;
      EXPECT_TRUE(entry.at("path").get<std::string>().starts_with("$")) << id;
    }
  }
}

TEST(FsPermissionSets, FamilyAndDenyDefault) {
  const auto& sets = fs().sets;
  const Texts ids = keys_of(sets);
  // Set ids are also in byte order, so the pairs below cross from the "app" family into "appcache"
  // and from "temp" into "template".
  EXPECT_EQ(ids.front(), "allow-app-meta");
  EXPECT_EQ(ids.back(), "deny-default");
  EXPECT_EQ(position(ids, "allow-app-write-recursive") + 1, position(ids, "allow-appcache-meta"));
  EXPECT_EQ(position(ids, "allow-temp-write-recursive") + 1, position(ids, "allow-template-meta"));
  struct Case {
    std::string_view id;
    Texts members;
  } cases[] = {
      {"allow-appdata-meta", {"read-meta", "scope-appdata-index"}},
      {"allow-appdata-meta-recursive", {"read-meta", "scope-appdata-recursive"}},
      {"allow-appdata-read", {"read-all", "scope-appdata"}},
      {"allow-appdata-read-recursive", {"read-all", "scope-appdata-recursive"}},
      {"allow-appdata-write", {"write-all", "scope-appdata"}},
      {"allow-video-write-recursive", {"write-all", "scope-video-recursive"}},
      {"deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}},
  };
  for (const auto& c : cases) EXPECT_EQ(sets.at(std::string(c.id)).members, c.members) << c.id;
  // Every set pairs exactly two members. Both are permission ids, never other sets, and no set id
  // is also a permission id.
  for (const auto& [id, set] : sets) {
    ASSERT_EQ(set.members.size(), 2u) << id;
    for (const std::string& member : set.members)
      EXPECT_TRUE(fs().permissions.contains(member)) << id << " " << member;
    EXPECT_FALSE(fs().permissions.contains(id)) << id;
  }
  // The family has only suffixed variants such as -meta, -read and -write. fs's default lives in
  // default_set, not among the named sets.
  EXPECT_FALSE(sets.contains("allow-appdata"));
  EXPECT_FALSE(sets.contains("default"));
}

}  // namespace
}  // namespace tavlora::host
