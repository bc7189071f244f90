/*
 * Builds the app's protected folder list from the three XDG homes, then answers whether a resolved
 * path lies in one of them. Each root is resolved again on every check.
 */
#include "host/plugins/app_folders.h"

#include <algorithm>

#include "host/plugins/resolved_path.h"

namespace tavlora::host {

AppFolders AppFolders::of(std::string_view identifier, const std::filesystem::path& data_home,
                          const std::filesystem::path& config_home,
                          const std::filesystem::path& cache_home) {
  AppFolders folders;
  for (const auto* home : {&data_home, &config_home, &cache_home}) {
    // A relative home gives no root, so with all three homes absolute there are three roots, each
    // being the home joined with the identifier.
    if (home->is_absolute()) folders.roots.push_back(*home / std::string(identifier));
  }
  return folders;
}

bool AppFolders::contains(const std::filesystem::path& resolved) const {
  return std::any_of(roots.begin(), roots.end(), [&](const std::filesystem::path& root) {
    auto real_root = resolve_links(root);
    // A root that cannot be resolved keeps its place as written.
    return is_at_or_below(resolved, real_root ? real_root->path : root);
  });
}

}  // namespace tavlora::host
