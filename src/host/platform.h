// What the program needs of the operating system beyond windows.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlora::host {

// The identity the desktop groups the program's windows by (the Windows
// AppUserModelID; the program name and window class elsewhere). Call first.
void set_process_identity(std::string_view identifier);

// The user's roaming application-data folder (XDG data home on Linux), or
// nothing when the platform has none.
std::optional<std::filesystem::path> roaming_data_dir();

// The user's folders for application data, configuration and cache (the
// XDG base folders on Linux).
struct UserFolders {
  std::filesystem::path data;
  std::filesystem::path config;
  std::filesystem::path cache;
};
UserFolders user_folders();

// The user's languages as POSIX locale names ("de_DE.UTF-8", "de"), the
// most preferred first.
std::vector<std::string> preferred_language_names();

// The release of the operating system: of the distribution ("12"), else of
// the kernel.
std::string os_release();

}  // namespace tavlora::host
