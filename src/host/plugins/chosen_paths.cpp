#include "host/plugins/chosen_paths.h"

#include "host/app.h"

namespace tavlora::host {
namespace {

// "a/./b" and "a/b" name the same file; relative paths name none of ours.
std::filesystem::path key_of(const std::filesystem::path& path) {
  return path.is_absolute() ? path.lexically_normal() : std::filesystem::path();
}

}  // namespace

void ChosenPaths::add_saved(const std::filesystem::path& path) {
  std::lock_guard guard(lock_);
  if (auto key = key_of(path); !key.empty()) saved_.insert(std::move(key));
}

void ChosenPaths::add_opened(const std::filesystem::path& path) {
  std::lock_guard guard(lock_);
  if (auto key = key_of(path); !key.empty()) opened_.insert(std::move(key));
}

bool ChosenPaths::may_write(const std::filesystem::path& path) const {
  const auto key = key_of(path);
  std::lock_guard guard(lock_);
  return !key.empty() && saved_.contains(key);
}

bool ChosenPaths::may_read(const std::filesystem::path& path) const {
  const auto key = key_of(path);
  std::lock_guard guard(lock_);
  return !key.empty() && (saved_.contains(key) || opened_.contains(key));
}

std::shared_ptr<ChosenPaths> chosen_paths(App& app) {
  if (auto existing = app.state<ChosenPaths>()) return existing;
  auto made = std::make_shared<ChosenPaths>();
  app.manage(made);
  return made;
}

}  // namespace tavlora::host
