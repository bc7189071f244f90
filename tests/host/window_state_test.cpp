// The window-state file, the rules that turn a saved state into steps for a
// new window (with monitors given as rectangles), and the normal place and
// size followed through window-system events in either order.
#include <gtest/gtest.h>

#include <fstream>

#include "../api/temp_dir.h"
#include "host/plugins/normal_geometry.h"
#include "host/plugins/window_state_file.h"
#include "host/plugins/window_state_restore.h"

namespace tavlora::host {
namespace {

using api::testing_support::TempDir;

// x 100, y 60, 1100 wide and 700 high, with the second flag set and the others clear.
const WindowState kSaved{100, 60, 1100, 700, false, true, false, false};

TEST(WindowStateFile, SavesAndLoadsEveryFlagInTheAppsConfigFolder) {
  TempDir config;
  // The file goes in a folder named by the app id inside the config folder.
  const auto file = window_state_path(config.path(), "org.tavlora.desktop");
  EXPECT_EQ(file, config.path() / "org.tavlora.desktop" / ".window-state.json");

  // Two windows whose flags differ from each other, one with a negative x, so every field takes
  // part in the round trip.
  WindowStates states{{"main", {-40, 20, 1280, 800, true, true, false, true}},
                      {"other", {0, 0, 640, 480, false, false, true, false}}};
  ASSERT_TRUE(save_window_states(file, states));  // the folder does not exist yet
  EXPECT_EQ(load_window_states(file), states);

  // A second save must replace the file with the changed width.
  states["main"].width = 1024;
  ASSERT_TRUE(save_window_states(file, states));
  EXPECT_EQ(load_window_states(file), states);
  // Nothing left beside it from the replacing write.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST(WindowStateFile, UnreadableOrForeignContentGivesAFirstStart) {
  TempDir config;
  const auto file = config.path() / ".window-state.json";
  // A missing file reads as an empty map, the same as a first start.
  EXPECT_TRUE(load_window_states(file).empty());  // no file

  const struct {
    const char* text;
    WindowStates expected;
  } cases[] = {
      {"", {}},
      {"not json", {}},
      {"[1, 2]", {}},
      {R"({"main": 5, "x": {"width": 300}})", {{"x", {0, 0, 300, 0, false, false, false, false}}}},
      // Wrong kinds and numbers no window can have keep the defaults.
      {R"({"main": {"width": "wide", "height": 1e3, "x": 99999999999, "visible": 1,
                    "maximized": true}})",
       {{"main", {0, 0, 0, 0, true, false, false, false}}}},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file before it is loaded.
    std::ofstream(file) << c.text;
    EXPECT_EQ(load_window_states(file), c.expected) << c.text;
  }
}

TEST(WindowStateFile, AFailedSaveSaysWhyAndLeavesNothingBehind) {
  TempDir config;
  // A plain file named app stands where the folder must go, so the folder cannot be made.
  std::ofstream(config.path() / "app") << "a file where the folder should be";
  auto saved = save_window_states(config.path() / "app" / ".window-state.json", {{"main", kSaved}});
  ASSERT_FALSE(saved);
  // The error text names the path that got in the way.
  EXPECT_NE(saved.error().find("app"), std::string::npos) << saved.error();

  // The file's place taken by a folder: the written copy is removed again.
  const auto file = config.path() / "taken";
  // The target path is a folder that is not empty, so the written copy cannot take its place.
  std::filesystem::create_directories(file / "inside");
  EXPECT_FALSE(save_window_states(file, {{"main", kSaved}}));
  // Only app and taken remain in the config folder, so no temporary copy is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config.path()), {}), 2);
}

TEST(WindowStateRestore, FollowsTheSavedStateInsideTheMonitors) {
  const std::vector<ScreenRect> one{{0, 0, 1920, 1080}};
  const std::vector<ScreenRect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const struct {
    const char* name;
    std::optional<WindowState> saved;
    std::vector<ScreenRect> monitors;
    bool position_kept;
  } cases[] = {
      {"inside", kSaved, one, true},
      {"partly off the left edge", WindowState{-1000, 10, 1100, 700, false, true}, one, true},
      {"on the second monitor", WindowState{2500, 100, 400, 300, false, true}, two, true},
      {"where a monitor was", WindowState{2500, 100, 400, 300, false, true}, one, false},
      {"touching the edge only", WindowState{1920, 0, 400, 300, false, true}, one, false},
      {"no monitors", kSaved, {}, false},
  };
  for (const auto& c : cases) {
    const auto plan = plan_restore(c.saved, all_state_flags, c.monitors);
    // Something was saved, so the current geometry is not taken as the state to record.
    EXPECT_FALSE(plan.record_current) << c.name;
    EXPECT_EQ(plan.position.has_value(), c.position_kept) << c.name;
    if (plan.position) {
      EXPECT_EQ(plan.position->x, c.saved->x) << c.name;
      EXPECT_EQ(plan.position->y, c.saved->y) << c.name;
    }
    ASSERT_TRUE(plan.size) << c.name;  // size is kept wherever the window goes
    EXPECT_EQ(plan.size->width, c.saved->width) << c.name;
    // The saved decorated flag, which is clear in kSaved, comes back as is.
    EXPECT_EQ(plan.decorated, false) << c.name;
    EXPECT_TRUE(plan.show_and_focus) << c.name;
  }
}

TEST(WindowStateRestore, ShowsWhenSavedVisibleOrNothingSaved) {
  const std::vector<ScreenRect> monitors{{0, 0, 1920, 1080}};
  WindowState hidden = kSaved;
  hidden.visible = false;
  WindowState full = kSaved;
  full.maximized = full.fullscreen = full.decorated = true;

  EXPECT_FALSE(plan_restore(hidden, all_state_flags, monitors).show_and_focus);

  // No saved state and a default WindowState are both handled as a first start: record the current
  // geometry, show the window, and change nothing else.
  for (const auto& nothing : {std::optional<WindowState>{}, std::optional{WindowState{}}}) {
    const auto plan = plan_restore(nothing, all_state_flags, monitors);
    EXPECT_TRUE(plan.record_current);
    EXPECT_TRUE(plan.show_and_focus);
    EXPECT_FALSE(plan.position || plan.size || plan.decorated || plan.fullscreen || plan.maximize);
  }

  const auto plan = plan_restore(full, all_state_flags, monitors);
  EXPECT_TRUE(plan.maximize);
  EXPECT_EQ(plan.fullscreen, true);
  EXPECT_EQ(plan.decorated, true);

  // Flags left out are not restored.
  const auto sized_only = plan_restore(full, state_size, monitors);
  EXPECT_TRUE(sized_only.size);
  EXPECT_FALSE(sized_only.position || sized_only.decorated || sized_only.fullscreen ||
               sized_only.maximize || sized_only.show_and_focus);
}

TEST(NormalGeometry, KeepsThePlaceAndSizeTheWindowReturnsTo) {
  using namespace std::chrono_literals;
  // Tracks the rectangle the window goes back to when it is neither maximized nor fullscreen.
  constexpr ScreenRect saved{100, 60, 1100, 700};
  constexpr ScreenRect full{0, 0, 1920, 1080};
  constexpr ScreenRect moved{300, 200, 1100, 700};
  struct Event {
    enum { configure, state } kind;
    ScreenRect rect;  // configure
    bool normal;      // the state GTK knows at a configure; the new one at a state change
    std::chrono::milliseconds at;
  };
  const struct {
    const char* name;
    std::vector<Event> events;
    ScreenRect normal;
  } cases[] = {
      // The order seen under openbox: the state, then the new size.
      {"restored maximized, un-maximized, maximized",
       {{Event::configure, full, false, 0ms},
        {Event::state, {}, true, 1000ms},
        {Event::configure, saved, true, 1005ms},
        {Event::state, {}, false, 2000ms},
        {Event::configure, full, false, 2005ms},
        {Event::configure, full, false, 2006ms}},
       saved},
      {"moved, then maximized",
       {{Event::configure, moved, true, 0ms},
        {Event::state, {}, false, 1000ms},
        {Event::configure, full, false, 1005ms}},
       moved},
      // The other order: the new size a moment before the state says so.
      {"size first: maximized",
       {{Event::configure, moved, true, 0ms},
        {Event::configure, full, true, 1000ms},
        {Event::state, {}, false, 1010ms}},
       moved},
      {"size first: maximized and back",
       {{Event::configure, full, true, 1000ms},
        {Event::state, {}, false, 1010ms},
        {Event::configure, moved, false, 2000ms},
        {Event::state, {}, true, 2010ms}},
       moved},
      // A resize long before a maximize is the user's, not the window manager's.
      {"resized, later maximized",
       {{Event::configure, moved, true, 0ms},
        {Event::configure, full, true, 1000ms},
        {Event::state, {}, false, 3000ms}},
       full},
  };
  for (const auto& c : cases) {
    // A fixed starting point; each event's time is an offset from it.
    const auto start = NormalGeometry::Clock::time_point{};
    // Starts from the saved rectangle, which is the answer when no event replaces it.
    NormalGeometry normal(saved);
    for (const auto& event : c.events) {
      if (event.kind == Event::configure) {
        normal.on_configure(event.rect, event.normal, start + event.at);
      } else {
        normal.on_state(event.normal, start + event.at);
      }
    }
    const ScreenRect& kept = normal.rect();
    // Compared as vectors so a failure prints all four numbers.
    EXPECT_EQ((std::vector{kept.x, kept.y, kept.width, kept.height}),
              (std::vector{c.normal.x, c.normal.y, c.normal.width, c.normal.height}))
        << c.name;
  }
}

}  // namespace
}  // namespace tavlora::host
