/*
 * Unsets the single-path XDG variables whose value is relative, and keeps only the absolute
 * entries of the list variables, unsetting a list when none are left.
 */
#include "host/xdg_paths.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace tavlora::host {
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
    // An empty entry is not absolute and is dropped: "/a::rel:/b" becomes "/a:/b".
    if (is_absolute(entry)) kept += (kept.empty() ? "" : ":") + std::string(entry);
    // npos marks the last entry, and the empty view ends the loop.
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  }
  return kept;
}

}  // namespace

void ignore_relative_xdg_paths() {
  for (const char* name : single_paths) {
    // An empty value means the default too.
    if (const char* value = std::getenv(name); value && !is_absolute(value)) ::unsetenv(name);
  }
  for (const char* name : path_lists) {
    const char* value = std::getenv(name);
    if (!value) continue;
    const std::string kept = absolute_entries(value);
    // A list whose entries are all relative is unset rather than left empty; a list is rewritten
    // only when an entry was dropped.
    if (kept.empty()) {
      ::unsetenv(name);
    } else if (kept != value) {
      ::setenv(name, kept.c_str(), 1);
    }
  }
}

}  // namespace tavlora::host
