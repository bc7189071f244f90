// The resolved access table of window "main": which command keys its page
// may call, and the scope values that go with them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/authority/resolved_command.h"
#include "support/expected.h"

namespace tavlora::host {

// Command key ("plugin:window|minimize") to its rows, in byte order.
using CommandTable = std::map<std::string, std::vector<ResolvedCommand>, std::less<>>;

struct ResolvedAccessTable {
  CommandTable allowed_table;
  CommandTable denied_table;
  std::map<std::uint64_t, ResolvedScope> command_scopes;
  std::map<std::string, ResolvedScope, std::less<>> global_scopes;  // by plugin key
  bool has_app_manifest = false;
};

// The table the program grants: 138 plugin commands, each to the own front
// end in window "main". Fails only if the window pattern does not compile.
Result<ResolvedAccessTable> build_access_table();

}  // namespace tavlora::host
