// The decision whether a page may call a command, made for every bridge call.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "host/authority/resolved_command.h"
#include "host/bridge/call_origin.h"

namespace tavlora::host {

class AccessCheck {
 public:
  virtual ~AccessCheck() = default;
  // The rows that admit the call with this key from that window's web view
  // and origin; none when it is refused.
  virtual std::vector<ResolvedCommand> admitting_rows(std::string_view key,
                                                      std::string_view window_label,
                                                      std::string_view webview_label,
                                                      const CallOrigin& origin) const = 0;
  // Whether the application's own commands are checked too.
  virtual bool has_app_manifest() const = 0;
};

class RuntimeAuthority;

// The check of the program: the Context's resolved access table.
std::unique_ptr<AccessCheck> runtime_authority_check(
    std::shared_ptr<const RuntimeAuthority> authority);

// The builder's default when it is given no check (the host's own tests):
// plugin commands only for the app's own page in window "main".
std::unique_ptr<AccessCheck> main_window_local_only();

}  // namespace tavlora::host
