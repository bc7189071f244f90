#include "host/plugins/shell_open_scope.h"

namespace tavlora::host {

Result<ShellOpenScope> ShellOpenScope::from_settings(const nlohmann::json* settings) {
  ShellOpenScope scope;
  if (!settings || !settings->is_object()) return scope;
  const auto open = settings->find("open");
  if (open == settings->end() || !open->is_string()) return scope;
  try {
    // Anchored at both ends, and matched as a whole besides, so that an
    // alternation in the setting cannot let a longer text through.
    scope.pattern_.emplace("^" + open->get<std::string>() + "$", std::regex::ECMAScript);
  } catch (const std::regex_error& error) {
    return unexpected("invalid shell open pattern: " + std::string(error.what()));
  }
  return scope;
}

bool ShellOpenScope::admits(std::string_view target) const {
  return pattern_ && std::regex_match(target.begin(), target.end(), *pattern_);
}

}  // namespace tavlora::host
