// The window "main" as a person sees it: its size and place, no frame, and
// the web view's background colour where our page paints nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "harness/app_case.h"
#include "harness/app_window.h"

namespace tavlora::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr Rgb kBackground{0x0f, 0x17, 0x2a};
constexpr Rgb kRoot{0, 0, 0};  // Xvfb's black root window (-br)

// Points inside the window (corners, the band a title bar would take, the
// middle) and just outside each edge, where a frame would be drawn.
struct Sample {
  int x, y;
  Rgb expected;
};
std::vector<Sample> samples(const WindowGeometry& g) {
  const int right = g.x + g.width - 1;
  const int bottom = g.y + g.height - 1;
  std::vector<Sample> points = {
      {g.x, g.y, kBackground},          {right, g.y, kBackground},
      {g.x, bottom, kBackground},       {right, bottom, kBackground},
      {g.x + g.width / 2, g.y + g.height / 2, kBackground},
      {g.x - 1, g.y + 10, kRoot},       {right + 1, g.y + 10, kRoot},
      {g.x + 10, g.y - 1, kRoot},       {g.x + 10, bottom + 1, kRoot},
  };
  for (int y = g.y; y < g.y + 40; y += 4) points.push_back({g.x + g.width / 3, y, kBackground});
  return points;
}

std::string mismatches(const Screenshot& shot, const std::vector<Sample>& points) {
  std::ostringstream text;
  for (const auto& p : points) {
    const auto seen = shot.at(p.x, p.y);
    if (!(seen == p.expected)) {
      text << "(" << p.x << "," << p.y << ") is " << to_string(seen) << ", expected "
           << to_string(p.expected) << "\n";
    }
  }
  return text.str();
}

TEST(Window, OpensCentredFramelessAndFocusedAt1280By800OnTheSlateBackground) {
  AppCase app;
  app.launch();
  app.report("local");
  const auto x = app.x_tools();
  const auto window = wait_for_one_window(x, app.app_pid());

  auto geometry = x.geometry(window);
  ASSERT_TRUE(geometry) << geometry.error();
  EXPECT_EQ(geometry->width, kWidth);
  EXPECT_EQ(geometry->height, kHeight);
  EXPECT_EQ(geometry->x, (kScreenWidth - kWidth) / 2);
  EXPECT_EQ(geometry->y, (kScreenHeight - kHeight) / 2);

  auto focused = x.focused_window();
  ASSERT_TRUE(focused) << focused.error();
  EXPECT_EQ(*focused, window);

  auto properties = x.properties(window, {"WM_CLASS", "_MOTIF_WM_HINTS", "WM_NORMAL_HINTS"});
  ASSERT_TRUE(properties) << properties.error();
  // Instance, then class: the class is what the installed desktop entry's
  // StartupWMClass names.
  EXPECT_NE(properties->find("\"OrgTavloraSchoolAdminMainWnd\", \"org.tavlora.desktop\""),
            std::string::npos)
      << *properties;
  EXPECT_NE(properties->find("minimum size: 1024 by 640"), std::string::npos) << *properties;
  // flags, functions, decorations, ...: the decorations field is in use and 0.
  unsigned flags = 0, functions = 0, decorations = 1;
  const auto hints = properties->find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = ");
  ASSERT_NE(hints, std::string::npos) << *properties;
  std::sscanf(properties->c_str() + hints, "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = %x, %x, %x",
              &flags, &functions, &decorations);
  EXPECT_TRUE(flags & 2u) << *properties;
  EXPECT_EQ(decorations, 0u) << *properties;

  // The first frame may not be on screen the moment the page has run.
  const auto points = samples(*geometry);
  std::string wrong;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  do {
    auto shot = x.screenshot();
    ASSERT_TRUE(shot) << shot.error();
    wrong = mismatches(*shot, points);
    if (wrong.empty()) break;
    std::this_thread::sleep_for(200ms);
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(wrong, "");
}

}  // namespace
}  // namespace tavlora::e2e
