/*
 * Builds the file-system plugin's named sets: for each base directory, six sets that each pair a
 * command group with a scope reach, and then one "deny-default" set.
 */
#include "host/authority/catalogue_entries.h"
#include "host/authority/fs_base_directories.h"
#include "host/authority/permission_rules.h"

namespace tavlora::host {
namespace {

// Each set of a directory pairs a group of commands with one reach of its
// path scope.
struct SetRule {
  std::string_view identifier_suffix;
  std::string_view commands;
  std::string_view scope_suffix;
};
// Example: the directory "log" with the "-meta-recursive" rule yields the set
// "allow-log-meta-recursive", whose members are "read-meta" and "scope-log-recursive".
constexpr SetRule set_rules[] = {
    {"-meta", "read-meta", "-index"},      {"-meta-recursive", "read-meta", "-recursive"},
    {"-read", "read-all", ""},             {"-read-recursive", "read-all", "-recursive"},
    {"-write", "write-all", ""},           {"-write-recursive", "write-all", "-recursive"},
};

}  // namespace

ByIdentifier<PermissionSet> fs_permission_sets() {
  ByIdentifier<PermissionSet> sets;
  for (std::string_view directory : fs_base_directories) {
    const std::string name(directory);
    for (const SetRule& rule : set_rules) {
      PermissionSet set;
      set.identifier = "allow-" + name + std::string(rule.identifier_suffix);
      set.members = {std::string(rule.commands), "scope-" + name + std::string(rule.scope_suffix)};
      std::string key = set.identifier;
      sets.insert_or_assign(std::move(key), std::move(set));
    }
  }
  // Added after the loop, and no directory set is named "deny-default", since all of those begin
  // with "allow-", so nothing is replaced.
  sets.insert_or_assign(
      "deny-default",
      permission_set("deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}));
  return sets;
}

}  // namespace tavlora::host
