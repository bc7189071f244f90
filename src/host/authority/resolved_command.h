// One row of the resolved access table: by whom a command may be called,
// and the scope values it then receives.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/authority/glob_pattern.h"

namespace tavlora::host {

// For pages of the application's own front end.
struct LocalContext {
  bool operator==(const LocalContext&) const = default;
};
// For pages whose whole URL matches the pattern.
struct RemoteContext {
  GlobPattern url;
  bool operator==(const RemoteContext&) const = default;
};
using ExecutionContext = std::variant<LocalContext, RemoteContext>;

struct ResolvedCommand {
  std::optional<std::uint64_t> scope_ref;  // a key of the command scopes
  std::vector<GlobPattern> window_patterns;
  std::vector<GlobPattern> webview_patterns;
  ExecutionContext execution_context;

  bool operator==(const ResolvedCommand&) const = default;
};

// Values in the form of the plugin that reads them.
struct ResolvedScope {
  std::vector<nlohmann::json> allowed_values;
  std::vector<nlohmann::json> denied_values;

  bool operator==(const ResolvedScope&) const = default;
};

}  // namespace tavlora::host
