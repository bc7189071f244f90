/*
 * Builds the file-system plugin's manifest without its named sets. It holds an allow/deny pair for
 * each command, the command-group permissions, three permissions with no content, and three scope
 * permissions for each base directory. Every entry goes through add_permission, so identifiers are
 * the keys and a repeated identifier replaces the earlier entry. The named sets are attached
 * afterwards by the catalogue builder.
 */
#include <cctype>

#include "host/authority/catalogue_entries.h"
#include "host/authority/fs_base_directories.h"
#include "host/authority/permission_rules.h"

namespace tavlora::host {
namespace {

// Each name yields "allow-<name>" and "deny-<name>" with underscores turned into hyphens, e.g.
// "read_text_file" becomes "allow-read-text-file".
constexpr std::string_view fs_commands[] = {
    "copy_file", "create", "exists", "fstat", "ftruncate", "lstat", "mkdir", "open", "read",
    "read_dir", "read_file", "read_text_file", "read_text_file_lines",
    "read_text_file_lines_next", "remove", "rename", "seek", "size",
    "start_accessing_security_scoped_resource", "stat", "stop_accessing_security_scoped_resource",
    "truncate", "unwatch", "watch", "write", "write_file", "write_text_file"};

// Permissions that allow a group of commands. Two lists end with the
// identifier of a scope permission, stored as if it were a command name.
struct CommandGroup {
  std::string_view identifier;
  std::initializer_list<std::string_view> allowed;
};
const CommandGroup command_groups[] = {
    {"allow-read-text-file-lines", {"read_text_file_lines", "read_text_file_lines_next"}},
    {"allow-write-file", {"write_file", "open", "write"}},
    {"create-app-specific-dirs", {"mkdir", "scope-app-index"}},
    {"read-all",
     {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
      "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch",
      "unwatch"}},
    {"read-app-specific-dirs-recursive",
     {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
      "read_text_file_lines_next", "exists", "scope-app-recursive"}},
    {"read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}},
    {"read-files",
     {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
      "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"}},
    {"read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}},
    {"write-all",
     {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write",
      "write_file", "write_text_file"}},
    {"write-files",
     {"create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
      "write_text_file"}},
};

// They allow, deny and scope nothing.
constexpr std::string_view empty_permissions[] = {"deny-webview-data-linux",
                                                  "deny-webview-data-windows", "scope"};

// Not in alphabetical order: the order in which "app" lists its directories.
constexpr std::string_view app_directory_variables[] = {"$APPCONFIG", "$APPDATA",
                                                        "$APPLOCALDATA", "$APPCACHE", "$APPLOG"};

// Gives the path variables that a scope of `directory` covers. For "app" these are the five
// application directories; otherwise it is "$" plus the name upper-cased byte by byte, e.g.
// "localdata" becomes "$LOCALDATA".
std::vector<std::string> directory_variables(std::string_view directory) {
  if (directory == "app")
    return {std::begin(app_directory_variables), std::end(app_directory_variables)};
  std::string variable = "$";
  for (char c : directory)
    variable += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return {variable};
}

// The three reaches of a directory: with its direct entries, alone, and
// with everything below it.
struct ScopeReach {
  std::string_view identifier_suffix;
  std::string_view path_suffix;  // empty: the directory alone
};
constexpr ScopeReach scope_reaches[] = {{"", "/*"}, {"-index", ""}, {"-recursive", "/**"}};

CommandPermission scope_permission(std::string_view directory, const ScopeReach& reach) {
  CommandPermission permission;
  permission.identifier = "scope-" + std::string(directory) + std::string(reach.identifier_suffix);
  std::vector<nlohmann::json> paths;
  for (const std::string& variable : directory_variables(directory)) {
    paths.push_back(nlohmann::json{{"path", variable}});
    if (!reach.path_suffix.empty())
      paths.push_back(nlohmann::json{{"path", variable + std::string(reach.path_suffix)}});
  }
  permission.allowed_scope = std::move(paths);
  return permission;
}

}  // namespace

PermissionManifest fs_manifest_without_sets() {
  PermissionManifest fs;
  // The members are identifiers of this manifest: two of the command groups below, and the
  // "deny-default" set that fs_permission_sets adds.
  fs.default_set = permission_set(
      "default", {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"});
  for (std::string_view command : fs_commands) {
    add_permission(fs, allow_permission(command));
    add_permission(fs, deny_permission(command));
  }
  // This must run after the per-command pairs. "allow-write-file" and "allow-read-text-file-lines"
  // are also produced there for "write_file" and "read_text_file_lines", and the group versions,
  // which allow more commands, replace them.
  for (const CommandGroup& group : command_groups) {
    CommandPermission permission;
    permission.identifier = group.identifier;
    permission.allowed_commands.assign(group.allowed.begin(), group.allowed.end());
    add_permission(fs, std::move(permission));
  }
  for (std::string_view identifier : empty_permissions) {
    CommandPermission permission;
    permission.identifier = identifier;
    add_permission(fs, std::move(permission));
  }
  // 25 directories times 3 reaches gives 75 scope permissions. All begin with "scope-", so none
  // collides with an earlier identifier, including the bare "scope".
  for (std::string_view directory : fs_base_directories)
    for (const ScopeReach& reach : scope_reaches)
      add_permission(fs, scope_permission(directory, reach));
  return fs;
}

}  // namespace tavlora::host
