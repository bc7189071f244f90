#include "host/authority/catalogue_entries.h"
#include "host/authority/permission_rules.h"

namespace tavlora::host {

PermissionManifest dialog_manifest() {
  PermissionManifest dialog;
  dialog.default_set = permission_set("default", {"allow-message", "allow-save", "allow-open"});
  // Questions and confirmations are message boxes too: "ask" and "confirm"
  // grant or withhold the one command "message".
  struct Pair {
    std::string_view name;
    std::string_view command;
  };
  for (const Pair& pair : {Pair{"ask", "message"}, Pair{"confirm", "message"},
                           Pair{"message", "message"}, Pair{"open", "open"},
                           Pair{"save", "save"}}) {
    CommandPermission allow = allow_permission(pair.command);
    allow.identifier = "allow-" + std::string(pair.name);
    CommandPermission deny = deny_permission(pair.command);
    deny.identifier = "deny-" + std::string(pair.name);
    add_permission(dialog, std::move(allow));
    add_permission(dialog, std::move(deny));
  }
  return dialog;
}

}  // namespace tavlora::host
