// A semantic version (major.minor.patch[-pre][+build]).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/expected.h"

namespace tavlora::host {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;     // empty when none
  std::string build_metadata;  // empty when none

  // Fails with a description of what is wrong with `text`.
  static Result<SemanticVersion> parse(std::string_view text);
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

}  // namespace tavlora::host
