// The application's configuration, fixed when the program is built.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/context/window_config.h"
#include "net/url.h"

namespace tavlora::host {

struct SecurityConfig {
  std::optional<std::string> csp;
  std::vector<std::pair<std::string, std::string>> headers;  // extra response headers
  bool asset_protocol_enabled = false;  // serving local files to the page
  std::vector<std::string> capabilities;
  bool freeze_prototype = false;
};

struct PackagingConfig {
  std::vector<std::string> icons;
};

// Plugin name -> its settings; plugins without an entry use their defaults.
using PluginSettings = std::unordered_map<std::string, nlohmann::json>;

struct Config {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  // The server that serves the front end while it is developed.
  net::Url dev_url;
  std::filesystem::path frontend_dist;  // where the embedded files came from
  PackagingConfig packaging;
  PluginSettings plugins;
};

}  // namespace tavlora::host
