// The folders the page may reach through the file-system plugin beyond the
// files picked in a dialog: the app's own data, configuration and cache
// folders (where its local data and logs live too on this platform).
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace tavlora::host {

struct AppFolders {
  std::vector<std::filesystem::path> roots;

  // The folders under the user's XDG data, configuration and cache homes.
  static AppFolders of(std::string_view identifier, const std::filesystem::path& data_home,
                       const std::filesystem::path& config_home,
                       const std::filesystem::path& cache_home);

  // True for a root itself and anything below one, after symbolic links
  // and ".." are resolved, so neither leads out.
  bool contains(const std::filesystem::path& path) const;
};

}  // namespace tavlora::host
