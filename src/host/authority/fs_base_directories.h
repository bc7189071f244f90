// The base directories of the file-system plugin's path scopes, in the byte
// order of the permissions and sets named after them.
#pragma once

#include <array>
#include <string_view>

namespace tavlora::host {

// "app" stands for the five application directories together.
inline constexpr std::array<std::string_view, 25> fs_base_directories = {
    "app",     "appcache", "appconfig", "appdata",  "applocaldata", "applog",  "audio",
    "cache",   "config",   "data",      "desktop",  "document",     "download", "exe",
    "font",    "home",     "localdata", "log",      "picture",      "public",  "resource",
    "runtime", "temp",     "template",  "video"};

}  // namespace tavlora::host
