// Decides, for every bridge call, whether the page may run the command, and
// gives a plugin command the scope values that the admitting rows name.
//
// Not locked inside: the host keeps the authority behind one lock, which it
// holds for a check or a scope lookup alone (lookups fill the caches).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "host/authority/access_table.h"
#include "host/authority/permission_catalogue.h"
#include "host/authority/scope_cache.h"

namespace tavlora::host {

// Where a call comes from: the application's own front end, or another page
// with its URL. Remote unless said otherwise.
struct CallerOrigin {
  bool local = false;
  std::string_view url;
};
inline constexpr CallerOrigin own_front_end{true, {}};

// The scope values a plugin command receives, in the plugin's own form T.
template <class T>
struct CommandScopes {
  std::shared_ptr<const T> global;                // the plugin's, or null
  std::vector<std::shared_ptr<const T>> command;  // those the admitting rows name
};

class RuntimeAuthority {
 public:
  RuntimeAuthority(PermissionCatalogue catalogue, ResolvedAccessTable table);

  // The rows of the allowed table that admit the call, in stored order;
  // none when it is refused. Keys compare byte for byte.
  std::vector<ResolvedCommand> resolve_access(std::string_view key,
                                              std::string_view window_label,
                                              std::string_view webview_label,
                                              const CallerOrigin& origin) const;
  bool has_app_manifest() const { return has_app_manifest_; }

  // The scopes of a command of `plugin_key` that `rows` admitted: the
  // plugin's global scope and the command scopes the rows name, each
  // decoded by `decode(const ResolvedScope&)` into T on first use and kept
  // in the caches for later calls.
  template <class T, class Decode>
  CommandScopes<T> scopes_of(std::string_view plugin_key, std::span<const ResolvedCommand> rows,
                             Decode&& decode) const {
    CommandScopes<T> scopes;
    if (const auto found = global_scopes_.find(plugin_key); found != global_scopes_.end()) {
      scopes.global = global_scope_cache_.get_or_decode<T>(plugin_key,
                                                           [&] { return decode(found->second); });
    }
    for (const ResolvedCommand& row : rows) {
      if (!row.scope_ref) continue;
      const auto found = command_scopes_.find(*row.scope_ref);
      if (found == command_scopes_.end()) continue;
      scopes.command.push_back(command_scope_cache_[found->first].get_or_decode<T>(
          "", [&] { return decode(found->second); }));
    }
    return scopes;
  }

  const PermissionCatalogue& catalogue() const { return catalogue_; }
  const CommandTable& allowed_table() const { return allowed_table_; }
  const CommandTable& denied_table() const { return denied_table_; }
  const std::map<std::uint64_t, ResolvedScope>& command_scopes() const { return command_scopes_; }
  const std::map<std::string, ResolvedScope, std::less<>>& global_scopes() const {
    return global_scopes_;
  }

 private:
  PermissionCatalogue catalogue_;  // kept, never consulted by a check
  CommandTable allowed_table_;
  CommandTable denied_table_;
  std::map<std::uint64_t, ResolvedScope> command_scopes_;
  std::map<std::string, ResolvedScope, std::less<>> global_scopes_;
  // Fill as plugins decode their scopes; guarded by the host's lock.
  mutable std::map<std::uint64_t, ScopeCache> command_scope_cache_;
  mutable ScopeCache global_scope_cache_;
  bool has_app_manifest_ = false;
};

}  // namespace tavlora::host
