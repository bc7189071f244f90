// What the program needs of the operating system beyond windows.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tavlora::host {

// The identity the desktop groups the program's windows by (the Windows
// AppUserModelID; the program name and window class elsewhere). Call first.
void set_process_identity(std::string_view identifier);

// The user's roaming application-data folder (XDG data home on Linux), or
// nothing when the platform has none.
std::optional<std::filesystem::path> roaming_data_dir();

}  // namespace tavlora::host
