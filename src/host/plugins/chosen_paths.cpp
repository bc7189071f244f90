/*
 * Records each dialog result in one of three sets after resolving its links. Permission checks
 * match a resolved path against those sets, and one mutex guards both the adds and the checks.
 */
#include "host/plugins/chosen_paths.h"

#include <algorithm>

#include "host/plugins/resolved_path.h"

namespace tavlora::host {
namespace {

void add_resolved(std::mutex& lock, std::set<std::filesystem::path>& into,
                  const std::filesystem::path& path) {
  // Resolution runs before the lock is taken because it touches the disk. A path it fails on is
  // dropped without notice.
  auto resolved = resolve_links(path);
  if (!resolved) return;
  std::lock_guard guard(lock);
  into.insert(std::move(resolved->path));
}

}  // namespace

void ChosenPaths::add_saved(const std::filesystem::path& path) { add_resolved(lock_, saved_, path); }

void ChosenPaths::add_opened(const std::filesystem::path& path) {
  add_resolved(lock_, opened_, path);
}

void ChosenPaths::add_opened_folder(const std::filesystem::path& path) {
  add_resolved(lock_, folders_, path);
}

bool ChosenPaths::allows(const std::filesystem::path& resolved, PathUse use) const {
  std::lock_guard guard(lock_);
  // The folder match is computed for every use, even for write, which then ignores it.
  const bool in_a_folder =
      std::any_of(folders_.begin(), folders_.end(), [&](const std::filesystem::path& folder) {
        return is_at_or_below(resolved, folder);
      });
  switch (use) {
    case PathUse::read:
      return saved_.contains(resolved) || opened_.contains(resolved) || in_a_folder;
    case PathUse::make_folder:
      return in_a_folder;
    case PathUse::write:
      // Write needs an exact save pick, so an opened file or a file inside an opened folder can
      // only be read.
      return saved_.contains(resolved);
  }
  return false;
}

}  // namespace tavlora::host
