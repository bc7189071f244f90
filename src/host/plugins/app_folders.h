// The app's own folders under the user's XDG data, configuration and cache
// homes: the session's cookies, the window state and the engine's files.
// The page never reaches them through the file-system plugin, not even
// below a folder the user picked.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace tavlora::host {

struct AppFolders {
  std::vector<std::filesystem::path> roots;

  static AppFolders of(std::string_view identifier, const std::filesystem::path& data_home,
                       const std::filesystem::path& config_home,
                       const std::filesystem::path& cache_home);

  // True for a root itself and anything below one. `resolved` is a path as
  // resolve_links gives it; the roots are resolved the same way, each time,
  // since they may be made or moved while the app runs.
  bool contains(const std::filesystem::path& resolved) const;
};

}  // namespace tavlora::host
