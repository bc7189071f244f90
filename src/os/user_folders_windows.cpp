/*
 * Finds the user's folders on Windows through the shell's known-folder lookup. Roaming AppData
 * serves both data and configuration, and local AppData serves the cache. A failed lookup gives an
 * empty path, which roaming_data_folder turns into nothing.
 */
#include <windows.h>
#include <shlobj.h>

#include <memory>

#include "os/user_folders.h"

namespace tavlora::os {
namespace {

struct CoTaskRelease {
  void operator()(wchar_t* memory) const { CoTaskMemFree(memory); }
};

// The user's known folder, or an empty path when Windows names none.
std::filesystem::path known_folder(const KNOWNFOLDERID& id) {
  PWSTR found = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &found);
  // Taking ownership at once frees the buffer whatever the lookup's result.
  const std::unique_ptr<wchar_t, CoTaskRelease> path(found);
  return SUCCEEDED(result) && path ? std::filesystem::path(path.get()) : std::filesystem::path();
}

}  // namespace

UserFolders user_folders() {
  auto roaming = known_folder(FOLDERID_RoamingAppData);
  return {roaming, roaming, known_folder(FOLDERID_LocalAppData)};
}

std::optional<std::filesystem::path> roaming_data_folder() {
  auto roaming = known_folder(FOLDERID_RoamingAppData);
  if (roaming.empty()) return std::nullopt;
  return roaming;
}

void ignore_relative_folder_settings() {}

}  // namespace tavlora::os
