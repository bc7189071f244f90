// The user's folders for the program's own files, the same for every layer
// that asks.
#pragma once

#include <filesystem>
#include <optional>

namespace tavlora::os {

// The user's folders for application data, configuration and cache. On
// Linux the XDG base folders: a variable's value when it is absolute, else
// the default below the home folder. On Windows the roaming
// application-data folder for data and configuration, the local one for the
// cache. A folder the system names none for is empty.
struct UserFolders {
  std::filesystem::path data;
  std::filesystem::path config;
  std::filesystem::path cache;
};
UserFolders user_folders();

// The user's roaming application-data folder (Windows' known folder
// RoamingAppData, the XDG data folder on Linux), or nothing when the system
// names none.
std::optional<std::filesystem::path> roaming_data_folder();

// The XDG base-directory variables hold absolute paths only; a relative one
// is invalid and is to be ignored. GLib, and every library that reads them
// itself, would take such a value as it is and write below the working
// folder, where neither the app nor its guard of its own folders looks.
// This removes what is relative from them (a single path, or the entries of
// a list), so that everyone falls back to the defaults under HOME. It
// changes the environment: call at the start of the process, before any
// thread starts and before anything reads them. Windows has no such
// variables; there it does nothing.
void ignore_relative_folder_settings();

}  // namespace tavlora::os
