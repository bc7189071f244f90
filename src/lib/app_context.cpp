/*
 * Builds the host Context from built-in values: the configuration with its one main window, the
 * package info, the permission authority, the default icon and the embedded assets. Every built-in
 * literal that must be parsed goes through unwrap, which writes the error and throws when parsing
 * fails.
 */
#include "lib/app_context.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/authority/runtime_authority.h"
#include "lib/default_window_icon.h"
#include "lib/version.h"

namespace tavlora {
namespace {

using namespace host;

constexpr std::string_view product_name = "Tavlora";

// The built-in literals are ours, so a failure here is a broken build: say
// what failed and end the start-up thread abnormally; its caller ends the
// process.
template <class T>
T unwrap(Result<T> result) {
  if (!result) {
    const std::string message = "called `Result::unwrap()` on an `Err` value: " + result.error();
    std::fprintf(stderr, "%s\n", message.c_str());
    throw std::runtime_error(message);
  }
  // The value is moved out, so the Result is left moved-from.
  return std::move(result).value();
}

// The main window starts hidden, undecorated and centred, at 1280 by 800, and cannot be made
// smaller than 1024 by 640.
WindowConfig main_window() {
  WindowConfig window;  // the host's defaults, then ours
  window.label = "main";
  window.url = "index.html";
  window.title = product_name;
  window.width = 1280;
  window.height = 800;
  window.min_width = 1024;
  window.min_height = 640;
  window.center = true;
  window.visible = false;
  window.decorations = false;
  window.window_classname = "OrgTavloraSchoolAdminMainWnd";
  window.background_color = Rgba{15, 23, 42, 255};
  window.title_bar_style = TitleBarStyle::overlay;
  window.traffic_light_position = LogicalPosition{16, 18};
  return window;
}

}  // namespace

Context create_app_context(EmbeddedAssets assets) {
  Config config;
  config.product_name = product_name;
  config.version = version_text;
  config.identifier = app_identifier;
  config.windows.push_back(main_window());
  // Parsing the development URL can fail only if the literal is broken, and unwrap then throws.
  config.dev_url = unwrap(net::Url::parse("http://localhost:5173/"));
  config.frontend_dist = "../dist";
  config.packaging.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                            "icons/icon.icns", "icons/icon.ico"};
  config.plugins.emplace("shell", nlohmann::json{{"open", ".*"}});

  PackageInfo package;
  package.name = product_name;
  package.version = unwrap(SemanticVersion::parse(version_text));
  package.authors = "you";
  package.description = "Tavlora desktop application";
  package.code_package_name = "app";

  auto catalogue = build_permission_catalogue();
  // The authority is built once, held as const and shared through the Context.
  auto authority =
      std::make_shared<const RuntimeAuthority>(std::move(catalogue), unwrap(build_access_table()));

  Context context;
  context.config = std::move(config);
  context.package_info = std::move(package);
  // The icon is 32 by 32 pixels of 4 bytes each, which is 4096 bytes, the size of the array.
  context.default_window_icon = RgbaImage{default_window_icon_rgba, 32, 32};
  context.runtime_authority = std::move(authority);
  context.assets = std::make_unique<EmbeddedAssetProvider>(std::move(assets));
  return context;
}

}  // namespace tavlora
