// The window "main" across runs: its state is saved to the app's
// configuration folder when it closes, when the app is quit or asked to end
// by a signal, and restored at the next start.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>

#include "harness/app_case.h"
#include "harness/app_window.h"

namespace tavlora::e2e {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

std::string state_file(const AppCase& app) {
  return app.home().path("config") + "/org.tavlora.desktop/.window-state.json";
}

// No process has this id: ids stay below the system's maximum.
long ended_pid() {
  long max = 0;
  std::ifstream("/proc/sys/kernel/pid_max") >> max;
  return max;
}

json read_json(const std::string& path) {
  std::ifstream in(path);
  if (!in) return nullptr;
  return json::parse(in, nullptr, false);
}

WindowGeometry shown_geometry(AppCase& app) {
  const auto x = app.x_tools();
  auto geometry = x.geometry(wait_for_one_window(x, app.app_pid()));
  if (!geometry) throw std::runtime_error(geometry.error());
  return *geometry;
}

// The page closes the window once the window has been seen; the app then
// ends by itself and leaves the state of the window as it closed.
json run_and_close(AppCase& app, WindowGeometry* seen) {
  app.server().set_plan({{"local", {{"closeWhenTold", true}}}});
  app.launch();
  app.report("local");
  *seen = shown_geometry(app);
  app.server().set_plan({{"local", {{"close", true}}}});
  auto outcome = app.wait_for_exit(30s);
  if (!outcome) throw std::runtime_error("the app did not end when its window closed");
  EXPECT_EQ(outcome->status.code, 0) << outcome->standard_error;
  return read_json(state_file(app));
}

TEST(WindowState, AFirstStartSavesTheCentredWindowAsVisible) {
  AppCase app;
  WindowGeometry seen;
  const json saved = run_and_close(app, &seen);
  EXPECT_EQ(seen.width, 1280);
  EXPECT_EQ(seen.x, (kScreenWidth - 1280) / 2);
  EXPECT_EQ(saved, json::parse(R"({"main": {"x": 320, "y": 140, "width": 1280, "height": 800,
      "maximized": false, "visible": true, "decorated": false, "fullscreen": false}})"));
}

TEST(WindowState, ARestartComesBackWithTheSavedSizeAndPlace) {
  const struct {
    const char* name;
    int x, y;
    int expected_x, expected_y;
  } cases[] = {
      {"on the screen", 100, 60, 100, 60},
      // Saved on a monitor that is gone: the size stays, the place is the default.
      {"off every monitor", 5000, 60, (kScreenWidth - 1100) / 2, (kScreenHeight - 700) / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppCase app;
    const json before = {{"main", {{"x", c.x}, {"y", c.y}, {"width", 1100}, {"height", 700},
                                   {"maximized", false}, {"visible", true},
                                   {"decorated", false}, {"fullscreen", false}}}};
    std::filesystem::create_directories(app.home().path("config") + "/org.tavlora.desktop");
    std::ofstream(state_file(app)) << before.dump();
    // Left by a save whose process ended before its rename, and by one of
    // a process that still runs (this test's).
    const std::string ended_save = state_file(app) + ".tmp-" + std::to_string(ended_pid()) + "-0";
    const std::string running_save = state_file(app) + ".tmp-" + std::to_string(::getpid()) + "-0";
    std::ofstream(ended_save) << "{";
    std::ofstream(running_save) << "{";

    WindowGeometry seen;
    const json after = run_and_close(app, &seen);
    EXPECT_FALSE(std::filesystem::exists(ended_save));
    EXPECT_TRUE(std::filesystem::exists(running_save));
    EXPECT_EQ(seen.x, c.expected_x);
    EXPECT_EQ(seen.y, c.expected_y);
    EXPECT_EQ(seen.width, 1100);
    EXPECT_EQ(seen.height, 700);
    json expected = before;
    expected["main"]["x"] = c.expected_x;
    expected["main"]["y"] = c.expected_y;
    EXPECT_EQ(after, expected);
  }
}

// `count` toggles, from maximized or not, each after a wait until the
// window manager has given the window the width it asked for: the
// screen's when maximized, else the saved 1100 pixels.
json toggles(int count, bool maximized_at_start = true) {
  const auto width = [](bool maximized) { return maximized ? kScreenWidth : 1100; };
  json steps = {{{"op", "wait_for_width"}, {"name", "width at start"},
                 {"width", width(maximized_at_start)}, {"waitMs", 30000}}};
  bool maximized = maximized_at_start;
  for (int i = 0; i < count; ++i) {
    maximized = !maximized;
    steps.push_back({{"op", "invoke"}, {"name", "toggle " + std::to_string(i)},
                     {"cmd", "plugin:window|toggle_maximize"}, {"args", json::object()}});
    steps.push_back({{"op", "wait_for_width"}, {"name", "width " + std::to_string(i)},
                     {"width", width(maximized)}, {"waitMs", 30000}});
  }
  return steps;
}

// A case under a real window manager whose state file holds `saved`.
void start_with_saved_state(AppCase& app, const json& saved, const json& steps) {
  app.start_window_manager();
  std::filesystem::create_directories(app.home().path("config") + "/org.tavlora.desktop");
  std::ofstream(state_file(app)) << saved.dump();
  app.server().set_plan({{"local", {{"steps", steps}, {"closeWhenTold", true}}}});
  app.launch();
  const auto results = app.report("local")["results"];
  for (const auto& [name, outcome] : results.items())
    EXPECT_TRUE(outcome.contains("resolved")) << name << ": " << outcome.dump();
}

// Saved maximized, un-maximized, maximized again and quit from the menu:
// the normal size and place are still the saved ones, and the next
// un-maximize goes back to them.
TEST(WindowState, AMaximizeCycleKeepsTheNormalSizeAndPlace) {
  const json saved = {{"main", {{"x", 100}, {"y", 60}, {"width", 1100}, {"height", 700},
                                {"maximized", true}, {"visible", true},
                                {"decorated", false}, {"fullscreen", false}}}};
  json after_cycle;
  {
    AppCase app;
    start_with_saved_state(app, saved, toggles(2));
    const auto maximized = shown_geometry(app);
    EXPECT_EQ(maximized.width, kScreenWidth);
    EXPECT_EQ(maximized.height, kScreenHeight);
    type_keys(app.x_tools(), {"F10", "Down", "End", "Return"});  // File, "Quit Tavlora"
    auto outcome = app.wait_for_exit(30s);
    ASSERT_TRUE(outcome) << "the app did not end at Quit";
    EXPECT_EQ(outcome->status.code, 0) << outcome->standard_error;
    after_cycle = read_json(state_file(app));
    EXPECT_EQ(after_cycle, saved);
  }
  AppCase app;
  start_with_saved_state(app, after_cycle, toggles(1));
  const auto restored = shown_geometry(app);
  EXPECT_EQ(restored.x, 100);
  EXPECT_EQ(restored.y, 60);
  EXPECT_EQ(restored.width, 1100);
  EXPECT_EQ(restored.height, 700);
  app.server().set_plan({{"local", {{"close", true}}}});
  EXPECT_TRUE(app.wait_for_exit(30s));
}

// How a desktop session ends a program (SIGTERM), and a terminal (SIGINT,
// SIGHUP): the app ends as at Quit, with code 0 and the window state as it
// was at that moment.
class WindowStateAtASignal : public testing::TestWithParam<int> {};

TEST_P(WindowStateAtASignal, IsSavedAndTheAppEndsWithCodeZero) {
  const json saved = {{"main", {{"x", 100}, {"y", 60}, {"width", 1100}, {"height", 700},
                                {"maximized", false}, {"visible", true},
                                {"decorated", false}, {"fullscreen", false}}}};
  AppCase app;
  start_with_saved_state(app, saved, toggles(1, false));
  ASSERT_EQ(::kill(app.app_pid(), GetParam()), 0);
  auto outcome = app.wait_for_exit(30s);
  ASSERT_TRUE(outcome) << "the app did not end at the signal";
  EXPECT_EQ(outcome->status.signal, 0);
  EXPECT_EQ(outcome->status.code, 0) << outcome->standard_error;
  json expected = saved;
  expected["main"]["maximized"] = true;
  EXPECT_EQ(read_json(state_file(app)), expected);
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowStateAtASignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& signal) {
                           return std::string(sigabbrev_np(signal.param));
                         });

}  // namespace
}  // namespace tavlora::e2e
