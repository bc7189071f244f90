#include "host/plugins/shell_open_scope.h"

#include <glib.h>

namespace tavlora::host {

Result<ShellOpenScope> ShellOpenScope::from_settings(const nlohmann::json* settings) {
  ShellOpenScope scope;
  if (!settings || !settings->is_object()) return scope;
  const auto open = settings->find("open");
  if (open == settings->end() || !open->is_string()) return scope;
  // Only a line feed ends a line, so "." admits everything else; the group
  // keeps an alternation in the setting inside the anchors. PCRE matches
  // without recursion, so a very long text cannot exhaust the stack.
  const std::string pattern = "(*LF)^(?:" + open->get<std::string>() + ")$";
  GError* raw_error = nullptr;
  GRegex* compiled = g_regex_new(pattern.c_str(), G_REGEX_DOLLAR_ENDONLY, GRegexMatchFlags{},
                                 &raw_error);
  if (!compiled) {
    std::string reason = raw_error ? raw_error->message : "unknown error";
    if (raw_error) g_error_free(raw_error);
    return unexpected("invalid shell open pattern: " + reason);
  }
  scope.pattern_.reset(compiled, g_regex_unref);
  return scope;
}

bool ShellOpenScope::admits(std::string_view target) const {
  return pattern_ && g_regex_match_full(pattern_.get(), target.data(),
                                        static_cast<gssize>(target.size()), 0, GRegexMatchFlags{},
                                        nullptr, nullptr);
}

}  // namespace tavlora::host
