#include "host/plugins/shell_open_scope.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace tavlora::host {

Result<ShellOpenScope> ShellOpenScope::from_settings(const nlohmann::json* settings) {
  ShellOpenScope scope;
  if (!settings || !settings->is_object()) return scope;
  const auto open = settings->find("open");
  if (open == settings->end() || !open->is_string()) return scope;
  // Only a line feed ends a line, so "." admits everything else; the group
  // keeps an alternation in the setting inside the anchors. The texts are
  // UTF-8, and classes such as \w know all of Unicode. PCRE matches without
  // recursion, so a very long text cannot exhaust the stack.
  const std::string pattern = "(*LF)^(?:" + open->get<std::string>() + ")$";
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                    PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
  if (!compiled) {
    PCRE2_UCHAR reason[256];
    pcre2_get_error_message(error, reason, sizeof reason);
    return unexpected("invalid shell open pattern: " +
                      std::string(reinterpret_cast<const char*>(reason)));
  }
  scope.pattern_.reset(compiled, pcre2_code_free);
  return scope;
}

bool ShellOpenScope::admits(std::string_view target) const {
  if (!pattern_) return false;
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
      pcre2_match_data_create_from_pattern(pattern_.get(), nullptr), pcre2_match_data_free);
  // A text that is not UTF-8 fails to match.
  return match && pcre2_match(pattern_.get(), reinterpret_cast<PCRE2_SPTR>(target.data()),
                              target.size(), 0, 0, match.get(), nullptr) >= 0;
}

}  // namespace tavlora::host
