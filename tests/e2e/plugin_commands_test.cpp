// The host plugins' commands as the page of window "main" calls them
// through the real bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "bridge_answers.h"
#include "harness/app_case.h"

namespace tavlora::e2e {
namespace {

using nlohmann::json;

struct Call {
  std::string name;
  std::string cmd;
  json args;
  Answer expected;
};

TEST(PluginCommands, AnswerThePageWithinTheirRules) {
  AppCase app;
  const std::string data = app.home().path("data") + "/org.tavlora.desktop";
  const std::vector<Call> calls = {
      {"locale from LANG", "plugin:os|locale", json::object(), resolves("de-DE")},
      {"os type", "plugin:os|os_type", json::object(), resolves("linux")},
      {"family", "plugin:os|family", json::object(), resolves("unix")},
      {"exe extension", "plugin:os|exe_extension", json::object(), resolves("")},
      {"hostname is not granted", "plugin:os|hostname", json::object(),
       rejects_with("Command plugin:os|hostname not allowed by ACL")},
      {"shell refuses a line feed", "plugin:shell|open", {{"path", "https://example.test/\nx"}},
       rejects_with("the path or URL is not allowed to be opened")},
      {"shell opens with no named program", "plugin:shell|open",
       {{"path", "https://example.test/"}, {"with", "firefox"}}, rejects_mentioning({"with"})},
      {"permission granted", "plugin:notification|is_permission_granted", json::object(),
       resolves(true)},
      {"permission requested", "plugin:notification|request_permission", json::object(),
       resolves("granted")},
      // No notification service on this bus: nothing shows, the call still succeeds.
      {"notify", "plugin:notification|notify", {{"options", {{"title", "Grades saved"}}}},
       resolves(nullptr)},
      {"notify without a title", "plugin:notification|notify", {{"options", json::object()}},
       rejects_mentioning({"title"})},
      {"app folder exists", "plugin:fs|exists", {{"path", data}}, resolves(true)},
      {"mkdir in the app folder", "plugin:fs|mkdir",
       {{"path", data + "/exports/2026"}, {"options", {{"recursive", true}}}}, resolves(nullptr)},
      {"read a folder in the app folder", "plugin:fs|read_dir", {{"path", data + "/exports"}},
       resolves(json::array({{{"name", "2026"}, {"isDirectory", true}, {"isFile", false},
                              {"isSymlink", false}}}))},
      {"read outside", "plugin:fs|read_text_file", {{"path", "/etc/hostname"}},
       rejects_with("forbidden path: /etc/hostname")},
      {"write where no save dialog pointed", "plugin:fs|write_file",
       {{"path", data + "/exports/grades.csv"}, {"data", {65, 66}}},
       rejects_with("forbidden path: " + data + "/exports/grades.csv")},
      {"write without data", "plugin:fs|write_file", {{"path", data + "/x"}},
       rejects_mentioning({"data"})},
      {"read a text file", "plugin:fs|read_text_file", {{"path", data + "/notes.txt"}},
       resolves("one\ntwo\n")},
      {"open its lines", "plugin:fs|read_text_file_lines", {{"path", data + "/notes.txt"}},
       resolves(1)},
      {"first line", "plugin:fs|read_text_file_lines_next", {{"rid", 1}}, resolves({"one", false})},
      {"second line", "plugin:fs|read_text_file_lines_next", {{"rid", 1}}, resolves({"two", false})},
      {"the end", "plugin:fs|read_text_file_lines_next", {{"rid", 1}}, resolves({nullptr, true})},
      {"read bytes", "plugin:fs|read_file", {{"path", data + "/notes.txt"}},
       resolves({111, 110, 101, 10, 116, 119, 111, 10})},
  };
  std::filesystem::create_directories(data);
  std::ofstream(data + "/notes.txt") << "one\ntwo\n";
  json steps = json::array();
  for (const auto& call : calls)
    steps.push_back({{"op", "invoke"}, {"name", call.name}, {"cmd", call.cmd}, {"args", call.args}});
  app.server().set_plan({{"local", {{"steps", steps}}}});
  app.launch({"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"});
  const auto report = app.report("local");
  ASSERT_TRUE(report.value("hasBridge", false)) << report.dump();
  for (const auto& call : calls) expect_outcome(report["results"][call.name], call.expected, call.name);
}

// Waits for a dialog over the window "main" (the window that is not 1280
// pixels wide, and not one answered before) and presses `key` in it until
// it is gone. A chooser fills in its folder and name a moment after it
// shows, so one press may not do; a press may also meet a dialog that is
// just closing.
void answer_dialog(AppCase& app, const std::string& key, std::vector<std::string>& answered) {
  using namespace std::chrono_literals;
  const auto x = app.x_tools();
  std::string dialog;
  for (auto deadline = std::chrono::steady_clock::now() + 30s; dialog.empty();) {
    auto windows = x.windows_of(app.app_pid());
    ASSERT_TRUE(windows) << windows.error();
    for (const auto& window : *windows) {
      auto geometry = x.geometry(window);
      if (windows->size() == 2 && geometry && geometry->width != 1280 &&
          std::find(answered.begin(), answered.end(), window) == answered.end())
        dialog = window;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no dialog";
    std::this_thread::sleep_for(200ms);
  }
  answered.push_back(dialog);
  for (auto deadline = std::chrono::steady_clock::now() + 30s;;) {
    (void)run_tool({"xdotool", "windowfocus", "--sync", dialog, "key", key}, x.env,
                   x.scratch_dir, 10s);  // the dialog may be closing
    std::this_thread::sleep_for(500ms);
    auto windows = x.windows_of(app.app_pid());
    ASSERT_TRUE(windows) << windows.error();
    if (std::find(windows->begin(), windows->end(), dialog) == windows->end()) return;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the dialog stays open";
  }
}

// The page's way to save: the save dialog, accepted as the user would,
// then a write to the path it returned; and a question the user declines.
TEST(PluginCommands, DialogsAnswerWhatTheUserChose) {
  AppCase app;
  const std::string path = app.home().path("home") + "/grades.csv";
  const json steps = {
      {{"op", "save_then_write"},
       {"name", "save"},
       {"args", {{"options", {{"defaultPath", path}}}}},
       {"data", {104, 105, 10}},
       {"waitMs", 40000}},
      {{"op", "invoke"},
       {"name", "question"},
       {"cmd", "plugin:dialog|message"},
       {"args", {{"message", "Close without saving?"}, {"buttons", "OkCancel"}}},
       {"waitMs", 40000}},
  };
  app.server().set_plan({{"local", {{"steps", steps}}}});
  app.launch();
  std::vector<std::string> answered;
  answer_dialog(app, "Return", answered);
  answer_dialog(app, "Escape", answered);

  const auto report = app.report("local");
  expect_outcome(report["results"]["save"], resolves(path), "save");
  expect_outcome(report["results"]["question"], resolves(false), "question");
  std::ifstream written(path, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(written), {}};
  EXPECT_EQ(content, "hi\n");
}

}  // namespace
}  // namespace tavlora::e2e
