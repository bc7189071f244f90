/*
 * Answers access checks from the resolved tables. A key present in the denied table is refused
 * outright. Otherwise each allowed row for the key is kept when its execution context fits the
 * caller and one of its label patterns matches. The constructor also creates an empty scope cache
 * for each command scope key up front.
 */
#include "host/authority/runtime_authority.h"

#include <algorithm>

namespace tavlora::host {
namespace {

bool fits(const ExecutionContext& context, const CallerOrigin& origin) {
  if (std::holds_alternative<LocalContext>(context)) return origin.local;
  // A remote row needs a non-local caller whose whole URL matches the pattern; a local row takes
  // only local callers.
  return !origin.local && std::get<RemoteContext>(context).url.matches(origin.url);
}

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const GlobPattern& pattern) { return pattern.matches(label); });
}

}  // namespace

RuntimeAuthority::RuntimeAuthority(PermissionCatalogue catalogue, ResolvedAccessTable table)
    : catalogue_(std::move(catalogue)),
      allowed_table_(std::move(table.allowed_table)),
      denied_table_(std::move(table.denied_table)),
      command_scopes_(std::move(table.command_scopes)),
      global_scopes_(std::move(table.global_scopes)),
      has_app_manifest_(table.has_app_manifest) {
  for (const auto& entry : command_scopes_) command_scope_cache_.try_emplace(entry.first);
}

std::vector<ResolvedCommand> RuntimeAuthority::resolve_access(std::string_view key,
                                                              std::string_view window_label,
                                                              std::string_view webview_label,
                                                              const CallerOrigin& origin) const {
  // Denial wins over every allowed row, whatever the labels or origin.
  if (denied_table_.find(key) != denied_table_.end()) return {};
  const auto found = allowed_table_.find(key);
  if (found == allowed_table_.end()) return {};
  std::vector<ResolvedCommand> admitted;
  for (const ResolvedCommand& row : found->second) {
    // Rows whose context does not fit are skipped before any label pattern is tried.
    if (!fits(row.execution_context, origin)) continue;
    // A web view's own label is tried before its window's.
    if (any_matches(row.webview_patterns, webview_label) ||
        any_matches(row.window_patterns, window_label))
      admitted.push_back(row);
  }
  return admitted;
}

}  // namespace tavlora::host
