// Which paths and URLs the shell plugin may open: the regular expression
// of its "open" setting, matched against the whole text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "support/expected.h"

struct pcre2_real_code_8;

namespace tavlora::host {

inline constexpr std::string_view shell_open_refused_text =
    "the path or URL is not allowed to be opened";

class ShellOpenScope {
 public:
  // From the plugin's settings object (or null when it has none). Without a
  // text "open" nothing may be opened; a text that is no valid expression
  // is an error.
  static Result<ShellOpenScope> from_settings(const nlohmann::json* settings);

  bool admits(std::string_view target) const;

 private:
  std::shared_ptr<pcre2_real_code_8> pattern_;  // immutable once compiled; shared by copies
};

}  // namespace tavlora::host
