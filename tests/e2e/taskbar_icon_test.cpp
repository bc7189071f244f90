// Window "main" carries the built-in 256x256 logo from setup on, and gets it
// back at every focus gain, over an icon the page set.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "harness/app_case.h"
#include "harness/app_window.h"

namespace tavlora::e2e {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A 2x2 red PNG.
const std::vector<int> kSmallPng = {
    137, 80,  78, 71,  13,  10,  26,  10, 0,   0,  0,   13,  73,  72,  68,  82,  0,  0,   0,
    2,   0,   0,  0,   2,   8,   6,   0,  0,   0,  114, 182, 13,  36,  0,   0,   0,  17,  73,
    68,  65,  84, 120, 156, 99,  184, 163, 166, 246, 31, 132, 25,  96,  12,  0,   76, 188, 8,
    157, 215, 73, 211, 37,  0,   0,   0,  0,   73, 69,  78,  68,  174, 66,  96,  130};

struct Icon {
  long width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // the first image of the property
};

// xprop draws icons as text art only in some locales; the numbers always.
Icon icon_of(const XTools& x, const std::string& window) {
  auto text = run_tool({"xprop", "-id", window, "-len", "1000000", "-f", "_NET_WM_ICON", "32c",
                        "_NET_WM_ICON"},
                       x.env, x.scratch_dir, 10s);
  if (!text) throw std::runtime_error(text.error());
  Icon icon;
  const auto equals = text->find(" = ");
  if (equals == std::string::npos) return icon;
  std::istringstream numbers(text->substr(equals + 3));
  char comma = 0;
  numbers >> icon.width >> comma >> icon.height;
  std::uint64_t pixel = 0;
  while (icon.argb.size() < static_cast<std::size_t>(icon.width * icon.height) &&
         numbers >> comma >> pixel)
    icon.argb.push_back(static_cast<std::uint32_t>(pixel));
  return icon;
}

std::string size_of(const Icon& icon) {
  return std::to_string(icon.width) + "x" + std::to_string(icon.height);
}

// The icon's size once it is `size`, or the size it last had.
std::string wait_for_icon(const XTools& x, const std::string& window, const std::string& size) {
  std::string seen;
  for (auto deadline = std::chrono::steady_clock::now() + 10s;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
    seen = size_of(icon_of(x, window));
    if (seen == size) break;
  }
  return seen;
}

TEST(TaskbarIcon, IsTheLogoAfterSetup) {
  AppCase app;
  app.launch();
  app.report("local");
  const auto x = app.x_tools();
  const auto window = wait_for_one_window(x, app.app_pid());
  const Icon icon = icon_of(x, window);
  ASSERT_EQ(size_of(icon), "256x256");
  ASSERT_EQ(icon.argb.size(), 256u * 256u);
  // The lettermark in blue on a transparent ground.
  std::size_t blue = 0, clear = 0;
  for (const auto pixel : icon.argb) {
    if ((pixel >> 24) == 0) ++clear;
    if ((pixel >> 24) != 0 && (pixel & 0xffffffu) == 0x3b82f6u) ++blue;
  }
  EXPECT_EQ(blue + clear, icon.argb.size());
  EXPECT_GT(blue, icon.argb.size() / 5);
  EXPECT_GT(clear, icon.argb.size() / 2);
}

TEST(TaskbarIcon, FocusGainPutsTheLogoBackOverThePagesIcon) {
  AppCase app;
  app.server().set_plan(
      {{"local",
        {{"steps", {{{"op", "invoke"}, {"name", "icon"}, {"cmd", "plugin:window|set_icon"},
                     {"bytes", kSmallPng}}}}}}});
  app.launch();
  const auto report = app.report("local");
  ASSERT_TRUE(report["results"]["icon"].contains("resolved")) << report.dump();
  const auto x = app.x_tools();
  const auto window = wait_for_one_window(x, app.app_pid());
  ASSERT_EQ(wait_for_icon(x, window, "2x2"), "2x2");

  focus(x, "");  // a focus loss sets nothing
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(size_of(icon_of(x, window)), "2x2");

  focus(x, window);
  EXPECT_EQ(wait_for_icon(x, window, "256x256"), "256x256");
}

}  // namespace
}  // namespace tavlora::e2e
