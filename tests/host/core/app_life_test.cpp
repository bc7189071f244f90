// The app's life through the host's core: plugins, windows and the setup
// hook in their order at the start; the way out in its order, with the
// workers stopped; a setup that fails ends the run with its text; the last
// window to go ends the loop.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core_app.h"

namespace tavlora::host::testing {
namespace {

// Notes each hook it gets, as its name and the hook, in a list the test owns, so one list shows
// the order across plugins; the list is held by reference and must outlive the app.
class Recorder final : public Plugin {
 public:
  Recorder(std::string name, std::vector<std::string>& seen) : name_(std::move(name)), seen_(seen) {}
  std::string_view name() const override { return name_; }
  Result<void> initialize(App&) override { return note("initialize"), Result<void>{}; }
  void on_window_created(App&, Window& window) override { note("window " + window.label()); }
  void on_page_gone(App&, std::string_view label) override { note("page gone " + std::string(label)); }
  void on_exit(App&) override { note("exit"); }

 private:
  void note(const std::string& what) { seen_.push_back(name_ + " " + what); }
  std::string name_;
  std::vector<std::string>& seen_;
};

// Two plugins and two windows show that plugin hooks run in the order the plugins were added, and
// window hooks run window by window in the order the context lists the windows.
TEST(CoreApp, TheStartAndTheWayOutRunInTheirOrder) {
  CoreApp core;
  std::vector<std::string> seen;
  core.builder()
      .plugin(std::make_unique<Recorder>("a", seen))
      .plugin(std::make_unique<Recorder>("b", seen));
  // The setup asks the app to exit, so the loop ends right after it and the way out follows.
  core.builder().setup([&](App& app) -> Result<void> {
    seen.push_back("setup");
    app.exit();
    return {};
  });
  auto built = core.builder().build(core.context());
  ASSERT_TRUE(built.has_value()) << built.error();
  ASSERT_TRUE(built->run([&](App&, RunEvent event) {
    seen.push_back(event == RunEvent::ready ? "ready" : "run exit");
  }).has_value());
  // Traced: both plugins initialize, ready comes before any window, each window meets a then b,
  // setup ends the start, then the run's exit event comes before the plugins' exit hooks.
  EXPECT_EQ(seen, (std::vector<std::string>{"a initialize", "b initialize", "ready",
                                            "a window main", "b window main", "a window other",
                                            "b window other", "setup", "run exit", "a exit",
                                            "b exit"}));
  // The workers have stopped: what is posted now is dropped at once.
  auto work = std::make_shared<int>();
  // The task holds a second reference to `work` while it is kept, so a count back at one shows it
  // was dropped, not queued.
  built->app().executor().post([work] {});
  EXPECT_EQ(work.use_count(), 1);
}

TEST(CoreApp, ASetupThatFailsEndsTheRunWithItsText) {
  const std::string prefix = "Failed to setup app: error encountered during setup hook: ";
  struct Case {
    std::function<Result<void>(App&)> setup;
    std::string error;
  } cases[] = {
      {[](App&) -> Result<void> { return unexpected(std::string("no state")); }, "no state"},
      {[](App&) -> Result<void> { throw std::runtime_error("it broke"); }, "it broke"},
  };
  // Each case builds a fresh app, so the builder holds only that case's setup.
  for (auto& c : cases) {
    CoreApp core;
    core.builder().setup(c.setup);
    auto built = core.builder().build(core.context());
    ASSERT_TRUE(built.has_value()) << built.error();
    const auto ran = built->run({});
    ASSERT_FALSE(ran.has_value()) << c.error;
    EXPECT_EQ(ran.error(), prefix + c.error);
  }
}

TEST(CoreApp, TheLastWindowToGoEndsTheLoop) {
  CoreApp core;
  std::vector<std::string> seen;
  core.builder().plugin(std::make_unique<Recorder>("a", seen)).setup([&](App& app) -> Result<void> {
    for (const char* label : {"main", "other"}) {
      app.window(label)->destroy();
      seen.push_back(app.window(label) ? "still there" : "gone");
    }
    return {};
  });
  auto built = core.builder().build(core.context());
  ASSERT_TRUE(built.has_value()) << built.error();
  ASSERT_TRUE(built->run({}).has_value());
  EXPECT_EQ(seen, (std::vector<std::string>{"a initialize", "a window main", "a window other",
                                            "a page gone main", "gone", "a page gone other",
                                            "gone", "a exit"}));
}

}  // namespace
}  // namespace tavlora::host::testing
