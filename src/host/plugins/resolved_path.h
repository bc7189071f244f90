// A path as the system will open it: every symbolic link and ".." of the
// part that exists resolved, so that a check made on it holds for what is
// then read or written.
#pragma once

#include <filesystem>

#include "support/expected.h"

namespace tavlora::host {

struct ResolvedPath {
  std::filesystem::path path;  // absolute, without links, "." or ".."
  bool exists = false;         // false: a tail of plain names that is not there yet
};

// Fails for a relative path, for a missing tail that is not plain names
// (such a "..", for one, would be resolved by the system only once the name
// before it exists), and when the system cannot resolve the part that exists.
Result<ResolvedPath> resolve_links(const std::filesystem::path& path);

// True for `root` itself and anything below it; both resolved.
bool is_at_or_below(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace tavlora::host
