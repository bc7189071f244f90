/*
 * Tests create_app_context, which builds a Context from the embedded site assets. The tests check
 * the configuration values and the single main window, both the values that differ from the host's
 * defaults and a sample of those defaults. They also check the package information and the default
 * window icon, and that the asset provider serves the same embedded table without copying it. Each
 * test builds its own context, so none depends on another's state. SemanticVersion::parse is
 * checked against one accepted full form and a list of refused strings.
 */
#include "lib/app_context.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/assets/asset_provider.h"
#include "lib/default_window_icon.h"
#include "lib/version.h"
#include "site_assets.h"

namespace tavlora {
namespace {

using namespace host;

TEST(AppContext, Configuration) {
  const Context context = create_app_context(embedded::site_assets());
  const Config& config = context.config;
  EXPECT_EQ(config.product_name, "Tavlora");
  // version_text comes from lib/version.h, so this holds whatever number the build sets.
  EXPECT_EQ(config.version, version_text);
  EXPECT_EQ(config.identifier, "org.tavlora.desktop");
  EXPECT_FALSE(config.security.csp);
  EXPECT_TRUE(config.security.headers.empty());
  EXPECT_FALSE(config.security.asset_protocol_enabled);
  EXPECT_TRUE(config.security.capabilities.empty());
  EXPECT_FALSE(config.security.freeze_prototype);
  EXPECT_EQ(config.dev_url.scheme(), "http");
  EXPECT_EQ(config.dev_url.host(), "localhost");
  EXPECT_EQ(config.dev_url.port(), 5173);
  EXPECT_EQ(config.frontend_dist, std::filesystem::path("../dist"));
  EXPECT_EQ(config.packaging.icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                      "icons/128x128@2x.png", "icons/icon.icns",
                                      "icons/icon.ico"}));
  ASSERT_EQ(config.plugins.size(), 1u);
  // The shell plugin is the only entry, and its value must equal this JSON object exactly.
  EXPECT_EQ(config.plugins.at("shell"), nlohmann::json({{"open", ".*"}}));
}

TEST(AppContext, MainWindow) {
  const Context context = create_app_context(embedded::site_assets());
  ASSERT_EQ(context.config.windows.size(), 1u);
  const WindowConfig& w = context.config.windows.front();
  // window() returns a pointer into config.windows, and nullptr for a label that is not there.
  EXPECT_EQ(context.window("main"), &w);
  EXPECT_EQ(context.window("other"), nullptr);

  // The values that differ from the host's defaults.
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Tavlora");
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 800);
  EXPECT_EQ(w.min_width, 1024);
  EXPECT_EQ(w.min_height, 640);
  EXPECT_TRUE(w.center);
  EXPECT_FALSE(w.visible);
  EXPECT_FALSE(w.decorations);
  EXPECT_EQ(w.window_classname, "OrgTavloraSchoolAdminMainWnd");
  EXPECT_EQ(w.background_color, (Rgba{15, 23, 42, 255}));
  EXPECT_EQ(w.title_bar_style, TitleBarStyle::overlay);
  EXPECT_EQ(w.traffic_light_position, (LogicalPosition{16, 18}));

  // A sample of the host's defaults: opens centred, no maximum, created at start.
  EXPECT_TRUE(w.create);
  EXPECT_FALSE(w.x);
  EXPECT_FALSE(w.y);
  EXPECT_FALSE(w.max_width);
  EXPECT_FALSE(w.max_height);
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable && w.focus &&
              w.focusable && w.shadow && w.drag_drop_enabled && w.allow_link_preview &&
              w.general_autofill_enabled);
  EXPECT_FALSE(w.fullscreen || w.transparent || w.maximized || w.always_on_top ||
               w.always_on_bottom || w.skip_taskbar || w.incognito || w.zoom_hotkeys_enabled ||
               w.javascript_disabled || w.use_https_scheme);
  EXPECT_FALSE(w.devtools);
  EXPECT_FALSE(w.user_agent);
  EXPECT_EQ(w.scroll_bar_style, ScrollBarStyle::standard);
}

TEST(AppContext, PackageInfoAndIcon) {
  const Context context = create_app_context(embedded::site_assets());
  const PackageInfo& package = context.package_info;
  // The package name is the product name, not a separate setting.
  EXPECT_EQ(package.name, context.config.product_name);
  // TAVLORA_VERSION_NUMBERS expands to three comma-separated numbers; the version built from them
  // has empty pre-release and build parts.
  constexpr unsigned numbers[] = {TAVLORA_VERSION_NUMBERS};
  EXPECT_EQ(package.version, (SemanticVersion{numbers[0], numbers[1], numbers[2], "", ""}));
  EXPECT_EQ(package.authors, "you");
  EXPECT_EQ(package.description, "Tavlora desktop application");
  EXPECT_EQ(package.code_package_name, "app");
  // The context carries no app icon and no plugin scripts.
  EXPECT_FALSE(context.app_icon);
  EXPECT_FALSE(context.plugin_scripts);

  ASSERT_TRUE(context.default_window_icon);
  const RgbaImage& icon = *context.default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // 32 by 32 pixels at 4 bytes each gives 4,096 bytes.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  EXPECT_EQ(icon.rgba.data(), default_window_icon_rgba.data());  // borrowed, not copied
  std::size_t transparent = 0;
  // Starting at 3 and stepping by 4 visits each pixel's alpha byte, so this counts fully
  // transparent pixels: 752 of the 1,024.
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) transparent += icon.rgba[i] == 0;
  EXPECT_EQ(transparent, 752u);
}

TEST(AppContext, AssetsMovedIn) {
  const Context context = create_app_context(embedded::site_assets());
  ASSERT_TRUE(context.assets);
  EXPECT_TRUE(context.assets->get("/index.html"));
  // The reference dynamic_cast throws std::bad_cast for any other provider type, failing the test.
  // A matching entries pointer shows the provider wraps the static table itself.
  EXPECT_EQ(dynamic_cast<const EmbeddedAssetProvider&>(*context.assets).assets().files.entries.data(),
            embedded::site_assets().files.entries.data());
}

TEST(SemanticVersion, Parse) {
  // The form is major.minor.patch, then an optional "-" pre-release part and an optional "+" build
  // part.
  const auto full = SemanticVersion::parse("1.22.333-rc.1+build.5");
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, (SemanticVersion{1, 22, 333, "rc.1", "build.5"}));
  const auto build_only = SemanticVersion::parse("0.1.0+x-y");
  ASSERT_TRUE(build_only);
  EXPECT_EQ(build_only->build_metadata, "x-y");

  // Refused cases cover missing parts, leading zeros in numbers, an empty pre-release or build
  // part, an empty dot-separated identifier, trailing text, letters, a fourth part and a number
  // too large to hold.
  for (std::string_view bad : {"", "1", "1.2", "1.2.", "01.2.3", "1.2.3-", "1.2.3-01",
                               "1.2.3-a..b", "1.2.3+", "1.2.3 ", "a.b.c", "1.2.3.4",
                               "99999999999999999999.0.0"}) {
    const auto parsed = SemanticVersion::parse(bad);
    EXPECT_FALSE(parsed) << bad;
    // error() is read only on a refused result, so a wrongly accepted string fails once without
    // touching error().
    if (!parsed) {
      EXPECT_FALSE(parsed.error().empty()) << bad;
    }
  }
}

}  // namespace
}  // namespace tavlora
