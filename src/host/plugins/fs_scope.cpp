/*
 * Decodes a scope's denying values into absolute paths, each with a reach. It then tests a
 * resolved path against them, resolving each denied path again at every test.
 */
#include "host/plugins/fs_scope.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "host/plugins/resolved_path.h"

namespace tavlora::host {
namespace {

using nlohmann::json;

const std::string* pattern_text(const json& value) {
  // A plain string is the pattern, an object contributes its "path" string, and anything else
  // gives null.
  if (value.is_string()) return &value.get_ref<const std::string&>();
  if (!value.is_object()) return nullptr;
  const auto path = value.find("path");
  return path != value.end() && path->is_string() ? &path->get_ref<const std::string&>() : nullptr;
}

}  // namespace

FsScope FsScope::decode(const ResolvedScope& scope) {
  FsScope decoded;
  for (const json& value : scope.denied_values) {
    const std::string* text = pattern_text(value);
    if (!text) {
      // An unreadable value makes the scope deny every path instead of being dropped.
      decoded.denies_all_ = true;
      continue;
    }
    std::string_view pattern = *text;
    Reach reach = Reach::itself;
    if (pattern.ends_with("/**")) {
      reach = Reach::below;
      pattern.remove_suffix(3);
    } else if (pattern.ends_with("/*")) {
      reach = Reach::entries;
      pattern.remove_suffix(2);
    }
    const std::filesystem::path path(pattern);
    if (!path.is_absolute()) {
      decoded.denies_all_ = true;
      continue;
    }
    decoded.denied_.push_back({path, reach});
  }
  return decoded;
}

bool FsScope::denies(const std::filesystem::path& resolved) const {
  if (denies_all_) return true;
  return std::any_of(denied_.begin(), denied_.end(), [&](const Denial& denial) {
    const auto real = resolve_links(denial.path);
    // A path that cannot be resolved keeps its place as written.
    const std::filesystem::path& path = real ? real->path : denial.path;
    switch (denial.reach) {
      case Reach::itself:
        return resolved == path;
      case Reach::entries:
        return resolved.parent_path() == path && resolved != path;
      case Reach::below:
        return resolved != path && is_at_or_below(resolved, path);
    }
    return false;
  });
}

}  // namespace tavlora::host
