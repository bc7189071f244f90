#include "host/plugins/app_folders.h"

#include <algorithm>
#include <system_error>

namespace tavlora::host {
namespace {

std::filesystem::path resolved(const std::filesystem::path& path) {
  std::error_code error;
  auto real = std::filesystem::weakly_canonical(path, error);
  return error ? std::filesystem::path() : real;
}

bool is_below_or_at(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace

AppFolders AppFolders::of(std::string_view identifier, const std::filesystem::path& data_home,
                          const std::filesystem::path& config_home,
                          const std::filesystem::path& cache_home) {
  AppFolders folders;
  for (const auto* home : {&data_home, &config_home, &cache_home}) {
    if (home->is_absolute()) folders.roots.push_back(*home / std::string(identifier));
  }
  return folders;
}

bool AppFolders::contains(const std::filesystem::path& path) const {
  if (!path.is_absolute()) return false;
  const auto real = resolved(path);
  if (real.empty()) return false;
  return std::any_of(roots.begin(), roots.end(), [&](const std::filesystem::path& root) {
    const auto real_root = resolved(root);
    return !real_root.empty() && is_below_or_at(real, real_root);
  });
}

}  // namespace tavlora::host
