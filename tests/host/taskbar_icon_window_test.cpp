// The taskbar icon in a real window: made from the program's own pixels
// without a copy; each setting that fails is one warning of
// "app_lib::windows_icon", two per setting, none on a focus loss, and
// nothing at all without a logger. Needs a display (Xvfb).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend_assets.h"
#include "host/app_builder.h"
#include "host/gtk/window_impl.h"
#include "host/log.h"
#include "lib/app_context.h"
#include "windows_icon/focus_icon_handler.h"
#include "windows_icon/logo_rgba.h"
#include "windows_icon/taskbar_icon.h"

namespace tavlora::host {
namespace {

using windows_icon::on_main_window_focus;
using windows_icon::set_taskbar_icon;

TEST(TaskbarIconWindow, TheIconIsTheProgramsOwnPixelsNotACopy) {
  AppBuilder builder;
  // The setup runs inside the built app, and it ends the app itself with app.exit so that run
  // returns.
  builder.setup([&](App& app) -> Result<void> {
    auto main = app.window("main");
    if (!main) return unexpected(std::string("no window main"));
    set_taskbar_icon(*main);
    GdkPixbuf* icon = main->impl().icon.get();
    EXPECT_NE(icon, nullptr);
    if (icon) {
      // Pointers are compared, not bytes: the icon must use logo_rgba's storage directly.
      EXPECT_EQ(gdk_pixbuf_read_pixels(icon), windows_icon::logo_rgba.data());
    }
    app.exit();
    return {};
  });
  auto built = builder.build(create_app_context(embedded::frontend_assets()));
  ASSERT_TRUE(built.has_value()) << built.error();
  ASSERT_TRUE(built->run({}).has_value());
}

TEST(TaskbarIconWindow, FailuresAreWarningsOfTheModuleOnly) {
  std::vector<std::string> seen;
  // Hands back the warnings gathered so far and empties the list, so each check sees only what the
  // call before it logged.
  const auto take = [&] { return std::exchange(seen, {}); };
  AppBuilder builder;
  builder.setup([&](App& app) -> Result<void> {
    auto main = app.window("main");
    if (!main) return unexpected(std::string("no window main"));
    // Only warnings are collected, each as its target and message joined by a space.
    set_logger([&](const LogRecord& record) {
      if (record.level == LogLevel::warn)
        seen.push_back(std::string(record.target) + " " + std::string(record.message));
    });

    set_taskbar_icon(*main);
    EXPECT_EQ(take(), std::vector<std::string>{});

    // The window is destroyed through a copy of its handle, and that copy is then used for every
    // failing call.
    Window gone = *main;
    gone.destroy();
    set_taskbar_icon(gone);
    // One failed setting logs twice: once for the call and once for the step on the main thread.
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "app_lib::windows_icon failed to set taskbar icon: the window is gone",
                          "app_lib::windows_icon failed to set taskbar icon on main thread: "
                          "the window is gone"}));
    // Losing focus does not set the icon, so it logs nothing; gaining focus sets it and logs the
    // same two warnings.
    on_main_window_focus(gone, WindowEvent::unfocused);
    EXPECT_EQ(take().size(), 0u);
    on_main_window_focus(gone, WindowEvent::focused);
    EXPECT_EQ(take().size(), 2u);

    // With the logger cleared, the failure is not recorded anywhere, so take finds nothing.
    set_logger({});
    set_taskbar_icon(gone);  // leaves no trace
    EXPECT_EQ(take().size(), 0u);
    return {};
  });
  auto built = builder.build(create_app_context(embedded::frontend_assets()));
  ASSERT_TRUE(built.has_value()) << built.error();
  ASSERT_TRUE(built->run({}).has_value());
}

}  // namespace
}  // namespace tavlora::host
