// The settings of one window. Member initialisers are the host's defaults;
// the application's configuration sets only what differs.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavlora::host {

// A colour with 8 bits a channel; a default-constructed value is opaque black, since alpha starts
// at 255 and the other channels at 0.
struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  // The comparison is memberwise, so two colours that differ only in alpha are unequal.
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Logical pixels.
struct LogicalPosition {
  double x = 0;
  double y = 0;
  friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

struct LogicalSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

// parse_title_bar_style builds this from configuration text and gives visible for any name it does
// not recognise.
enum class TitleBarStyle { visible, transparent, overlay };

enum class Theme { light, dark };
enum class ScrollBarStyle { standard, fluent_overlay };  // standard is "default"
enum class BackgroundThrottling { disabled, suspend, throttle };

struct WindowConfig {
  // Context::window returns the first window with this label. AppImpl::create_window stores
  // windows by label, so an earlier window with the same label is replaced in the app's map.
  std::string label = "main";
  // AppImpl::create_window joins this to app_origin with a single '/' to form the URL the web view
  // loads.
  std::string url = "index.html";  // a path inside the embedded front end
  // AppImpl::start opens only windows with this set; the others exist in the configuration alone.
  bool create = true;
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  // Keeps the window on its monitor; a margin in logical pixels when set.
  std::optional<LogicalSize> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<Theme> theme;
  // The default is the same value parse_title_bar_style returns for unknown text.
  TitleBarStyle title_bar_style = TitleBarStyle::visible;
  std::optional<LogicalPosition> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<std::vector<std::string>> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;  // label of the parent window
  std::optional<std::string> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  // The option has three states: unset is distinct from an explicit false.
  std::optional<bool> devtools;
  // Unset means the configuration gives no colour. When set, an Rgba built without an alpha is
  // opaque, because alpha defaults to 255.
  std::optional<Rgba> background_color;
  std::optional<BackgroundThrottling> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::optional<std::filesystem::path> data_directory;
  // When set, it is exactly 16 bytes, as the array type enforces.
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::standard;
  bool general_autofill_enabled = true;
  std::optional<std::string> activity_name;
  std::optional<std::string> created_by_activity_name;
  std::optional<std::string> requested_by_scene_identifier;
};

}  // namespace tavlora::host
