/*
 * Finds the user's XDG data, configuration and cache folders, and at process start strips relative
 * values from the XDG variables. Each folder takes its variable when the value is an absolute
 * path, else a default below the home folder; with no home at all the folder is empty.
 * roaming_data_folder reuses the data-folder lookup and turns an empty path into nothing.
 * ignore_relative_folder_settings rewrites the environment, so it has to run before the lookups,
 * which read the same variables.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "os/user_folders.h"

namespace tavlora::os {
namespace {

constexpr const char* single_paths[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                        "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};
constexpr const char* path_lists[] = {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};

bool is_absolute(std::string_view path) { return std::filesystem::path(path).is_absolute(); }

// The absolute entries of a ':'-separated list, in order.
std::string absolute_entries(std::string_view list) {
  std::string kept;
  while (!list.empty()) {
    const auto end = list.find(':');
    const auto entry = list.substr(0, end);
    // Keeps absolute entries only, with ':' placed only between kept ones: "/a::rel:/b" gives
    // "/a:/b", because an empty entry and a relative one both fail is_absolute.
    if (is_absolute(entry)) kept += (kept.empty() ? "" : ":") + std::string(entry);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  }
  return kept;
}

// HOME, else the home the user database gives this user.
std::filesystem::path home_folder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r writes the entry's strings into this buffer; if the buffer is too small the call
  // fails and the home comes back empty.
  std::vector<char> buffer(16 * 1024);
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir)
    return {};
  return found->pw_dir;
}

std::filesystem::path xdg_folder(const char* variable, const char* below_home) {
  // An empty value is not absolute, so it falls back to the default as well.
  if (const char* value = std::getenv(variable); value && is_absolute(value)) return value;
  const auto home = home_folder();
  return home.empty() ? home : home / below_home;
}

std::filesystem::path data_folder() { return xdg_folder("XDG_DATA_HOME", ".local/share"); }

}  // namespace

UserFolders user_folders() {
  return {data_folder(), xdg_folder("XDG_CONFIG_HOME", ".config"),
          xdg_folder("XDG_CACHE_HOME", ".cache")};
}

std::optional<std::filesystem::path> roaming_data_folder() {
  auto data = data_folder();
  if (data.empty()) return std::nullopt;
  return data;
}

void ignore_relative_folder_settings() {
  for (const char* name : single_paths) {
    // An empty value means the default too.
    if (const char* value = std::getenv(name); value && !is_absolute(value)) ::unsetenv(name);
  }
  for (const char* name : path_lists) {
    const char* value = std::getenv(name);
    if (!value) continue;
    const std::string kept = absolute_entries(value);
    // A list with no absolute entry left is removed rather than set empty, and a list that is
    // already fully absolute is left untouched.
    if (kept.empty()) {
      ::unsetenv(name);
    } else if (kept != value) {
      ::setenv(name, kept.c_str(), 1);
    }
  }
}

}  // namespace tavlora::os
