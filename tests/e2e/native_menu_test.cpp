// The native menu above the page: its accelerators and items reach the
// page's listener as "native-menu" events; Quit ends the program at once.
#include <gtest/gtest.h>

#include <thread>

#include "harness/app_case.h"
#include "harness/app_window.h"

namespace tavlora::e2e {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Starts the program with its page listening for up to `count` events, and
// waits until it listens in a shown window.
XTools start_listening(AppCase& app, int count) {
  app.server().set_plan({{"local",
                          {{"steps",
                            {{{"op", "collect_events"},
                              {"name", "menu"},
                              {"event", "native-menu"},
                              {"count", count},
                              {"collectMs", 40000},
                              {"settleMs", 1000},
                              {"waitMs", 50000}}}}}}});
  app.launch();
  app.report("local-listening");
  auto x = app.x_tools();
  wait_for_one_window(x, app.app_pid());
  return x;
}

json ids(const std::vector<std::string>& names) {
  json payloads = json::array();
  for (const auto& name : names) payloads.push_back({{"id", name}});
  return payloads;
}

TEST(NativeMenu, AcceleratorsAndMenuItemsSendTheirIdsInOrder) {
  AppCase app;
  const auto x = start_listening(app, 7);

  // The same accelerator twice in quick succession gives two events; the
  // last keys open File and pick "Sign Out", which has no accelerator.
  type_keys(x, {"ctrl+n", "ctrl+shift+f", "ctrl+shift+c", "ctrl+r", "ctrl+b", "ctrl+n"});
  type_keys(x, {"F10", "Down", "Down", "Down", "Down", "Return"});

  const auto outcome = app.report("local")["results"]["menu"];
  EXPECT_EQ(outcome["resolved"],
            ids({"file.new_student", "file.new_staff", "file.new_class", "view.reload",
                 "view.toggle_sidebar", "file.new_student", "file.sign_out"}))
      << outcome.dump();
}

// Keys that open Edit and pick its n-th item.
std::vector<std::string> edit_item(int n) {
  std::vector<std::string> keys = {"F10", "Right"};
  keys.insert(keys.end(), n, "Down");
  keys.push_back("Return");
  return keys;
}

TEST(NativeMenu, EditItemsActOnTheFocusedFieldWithoutEvents) {
  AppCase app;
  app.server().set_plan({{"local",
                          {{"steps",
                            {{{"op", "edit_field"},
                              {"name", "field"},
                              {"text", "hello"},
                              {"event", "native-menu"},
                              {"count", 4},
                              {"collectMs", 40000},
                              {"waitMs", 50000}}}}}}});
  app.launch();
  app.report("local-listening");
  const auto x = app.x_tools();
  wait_for_one_window(x, app.app_pid());

  // Each edit, and what the field shows once it is done ("copy" shows
  // nothing): the next keys go only to a field that shows it.
  enum { cut = 1, copy, paste, select_all };
  const auto shows = [](const char* value, int start, int end) {
    return json{{"value", value}, {"start", start}, {"end", end}};
  };
  const std::pair<std::vector<std::string>, json> edits[] = {
      {edit_item(select_all), shows("hello", 0, 5)},
      {edit_item(copy), nullptr},
      {{"End"}, shows("hello", 5, 5)},
      {edit_item(paste), shows("hellohello", 10, 10)},
      {edit_item(select_all), shows("hellohello", 0, 10)},
      {edit_item(cut), shows("", 0, 0)},
      {edit_item(paste), shows("hellohello", 10, 10)},
  };
  for (const auto& [keys, shown] : edits) {
    type_keys(x, keys);
    if (shown.is_null()) continue;
    json field;
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         field != shown && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(50ms))
      field = app.server().wait_for_report("local-field", 1s).value_or(nullptr);
    ASSERT_EQ(field, shown) << testing::PrintToString(keys);
  }

  const auto outcome = app.report("local")["results"]["field"];
  EXPECT_EQ(outcome["resolved"]["values"],
            nlohmann::json({"hello", "hellohello", "", "hellohello"}))
      << outcome.dump();
  EXPECT_EQ(outcome["resolved"]["events"], nlohmann::json::array()) << outcome.dump();
}

TEST(NativeMenu, AboutShowsTheBoxWithoutAnEvent) {
  AppCase app;
  const auto x = start_listening(app, 1);
  const auto window = wait_for_one_window(x, app.app_pid());

  type_keys(x, {"F10", "Left", "Down", "Down", "Return"});  // Help, "About Tavlora"

  std::string about;
  for (auto deadline = std::chrono::steady_clock::now() + 10s;
       about.empty() && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(100ms)) {
    auto windows = x.windows_of(app.app_pid());
    ASSERT_TRUE(windows) << windows.error();
    for (const auto& shown : *windows)
      if (shown != window) about = shown;
  }
  ASSERT_FALSE(about.empty()) << "no about box";
  auto name = x.properties(about, {"_NET_WM_NAME"});
  ASSERT_TRUE(name) << name.error();
  EXPECT_NE(name->find("\"About Tavlora\""), std::string::npos) << *name;
  EXPECT_FALSE(app.server().wait_for_report("local-event", 1s));
}

TEST(NativeMenu, QuitEndsTheProgramWithoutAnEventOrAQuestion) {
  AppCase app;
  const auto x = start_listening(app, 1);

  type_keys(x, {"F10", "Down", "End", "Return"});  // File, its last item: "Quit Tavlora"

  const auto ended = app.wait_for_exit(20s);
  ASSERT_TRUE(ended) << "the program still runs";
  EXPECT_EQ(ended->status.code, 0) << ended->standard_error;
  EXPECT_FALSE(app.server().wait_for_report("local-event", 0ms));
  EXPECT_FALSE(app.server().wait_for_report("local", 0ms));
}

}  // namespace
}  // namespace tavlora::e2e
