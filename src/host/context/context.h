// Everything the host starts from, built once before the event loop and
// only read afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/assets/asset_provider.h"
#include "host/context/config.h"
#include "host/context/package_info.h"

namespace tavlora::host {

// Pixels borrowed from read-only data: RGBA, 8 bits a channel, straight
// alpha, rows from the top.
struct RgbaImage {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The resolved access table of the page's commands; defined with the access
// check (host/authority).
class RuntimeAuthority;

struct Context {
  Config config;
  PackageInfo package_info;
  std::optional<std::vector<std::uint8_t>> app_icon;
  std::optional<RgbaImage> default_window_icon;
  // Shared ownership only so that this header needs no definition of it.
  std::shared_ptr<const RuntimeAuthority> runtime_authority;
  std::unique_ptr<AssetProvider> assets;
  std::optional<std::vector<std::string_view>> plugin_scripts;

  // The window with this label, or null.
  const WindowConfig* window(std::string_view label) const;
};

}  // namespace tavlora::host
