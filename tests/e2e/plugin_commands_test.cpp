// The host plugins' commands as the page of window "main" calls them
// through the real bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

#include "bridge_answers.h"
#include "harness/app_case.h"
#include "loopback_server.h"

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
      // The app's own folder holds the session: the page reaches none of it.
      {"app folder", "plugin:fs|exists", {{"path", data}}, rejects_with("forbidden path: " + data)},
      {"the session's cookies", "plugin:fs|read_text_file", {{"path", data + "/cookies.json"}},
       rejects_with("forbidden path: " + data + "/cookies.json")},
      {"the engine's files", "plugin:fs|read_dir", {{"path", data}},
       rejects_with("forbidden path: " + data)},
      {"mkdir in the app folder", "plugin:fs|mkdir",
       {{"path", data + "/exports/2026"}, {"options", {{"recursive", true}}}},
       rejects_with("forbidden path: " + data + "/exports/2026")},
      {"read outside", "plugin:fs|read_text_file", {{"path", "/etc/hostname"}},
       rejects_with("forbidden path: /etc/hostname")},
      {"lines outside", "plugin:fs|read_text_file_lines", {{"path", "/etc/hostname"}},
       rejects_with("forbidden path: /etc/hostname")},
      {"write where no save dialog pointed", "plugin:fs|write_file",
       {{"path", data + "/exports/grades.csv"}, {"data", {65, 66}}},
       rejects_with("forbidden path: " + data + "/exports/grades.csv")},
      {"write without data", "plugin:fs|write_file", {{"path", data + "/x"}},
       rejects_mentioning({"data"})},
  };
  std::filesystem::create_directories(data);
  std::ofstream(data + "/cookies.json") << R"([{"name":"sessionid","value":"s3cret",)"
                                           R"("domain":"127.0.0.1","path":"/","http_only":true}])";
  json steps = json::array();
  for (const auto& call : calls)
    steps.push_back({{"op", "invoke"}, {"name", call.name}, {"cmd", call.cmd}, {"args", call.args}});
  app.server().set_plan({{"local", {{"steps", steps}}}});
  app.launch({"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=de_DE.UTF-8"});
  const auto report = app.report("local");
  ASSERT_TRUE(report.value("hasBridge", false)) << report.dump();
  for (const auto& call : calls) expect_outcome(report["results"][call.name], call.expected, call.name);
}

// Waits for a dialog over the window "main" (a window of the app that X
// knows as transient for another, and not one answered before) and presses
// `key` in it until it is gone. A chooser fills in its folder and name a
// moment after it shows, so one press may not do; a press may also meet a
// dialog that is just closing.
void answer_dialog(AppCase& app, const std::string& key, std::vector<std::string>& answered) {
  using namespace std::chrono_literals;
  const auto x = app.x_tools();
  const auto is_dialog = [&](const std::string& window) {
    auto transient = x.properties(window, {"WM_TRANSIENT_FOR"});
    return transient && transient->find("window id #") != std::string::npos;
  };
  std::string dialog;
  for (auto deadline = std::chrono::steady_clock::now() + 30s;;) {
    auto windows = x.windows_of(app.app_pid());
    ASSERT_TRUE(windows) << windows.error();
    for (const auto& window : *windows) {
      if (std::find(answered.begin(), answered.end(), window) == answered.end() &&
          is_dialog(window))
        dialog = window;
    }
    if (!dialog.empty()) break;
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
// then a write to the path it returned; a question the user declines; and
// what the page may then read: the saved file, and a folder the user
// picked with what is in it, but not a link in it to the app's own files.
TEST(PluginCommands, DialogsAnswerWhatTheUserChose) {
  AppCase app;
  const std::string path = app.home().path("home") + "/grades.csv";
  const std::string folder = app.home().path("home") + "/imports";
  const std::string data = app.home().path("data") + "/org.tavlora.desktop";
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(data);
  std::ofstream(folder + "/students.csv") << "name\nAda\n";
  std::ofstream(data + "/cookies.json") << "[]";
  std::filesystem::create_symlink(data + "/cookies.json", folder + "/session.json");
  const auto invoke = [](const char* name, const char* cmd, json args) {
    return json{{"op", "invoke"}, {"name", name}, {"cmd", cmd}, {"args", std::move(args)}};
  };
  std::filesystem::create_directories(app.home().path("home") + "/outside/inner");
  std::filesystem::create_directory_symlink(app.home().path("home") + "/outside/inner",
                                            app.home().path("home") + "/sub");
  // The save dialog's path by way of a link: sub/.. is outside/, not home/.
  const std::string through_link = app.home().path("home") + "/sub/../grades.csv";
  // The system would read this as students.csv.
  const std::string cut_by_nul = folder + "/students.csv" + std::string(1, '\0') + "/../x";
  json steps = {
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
      invoke("read back", "plugin:fs|read_text_file", {{"path", path}}),
      invoke("lines", "plugin:fs|read_text_file_lines", {{"path", path}}),
      invoke("first line", "plugin:fs|read_text_file_lines_next", {{"rid", 1}}),
      invoke("the end", "plugin:fs|read_text_file_lines_next", {{"rid", 1}}),
      invoke("through a link", "plugin:fs|write_file", {{"path", through_link}, {"data", {120}}}),
      invoke("before the folder is picked", "plugin:fs|read_dir", {{"path", folder}}),
      {{"op", "invoke"},
       {"name", "pick a folder"},
       {"cmd", "plugin:dialog|open"},
       {"args", {{"options", {{"directory", true}, {"defaultPath", folder}}}}},
       {"waitMs", 40000}},
      invoke("in the folder", "plugin:fs|read_text_file", {{"path", folder + "/students.csv"}}),
      invoke("cut by a NUL", "plugin:fs|read_text_file", {{"path", cut_by_nul}}),
      invoke("a folder made in it", "plugin:fs|mkdir", {{"path", folder + "/2026"}}),
      invoke("a link in it to the session", "plugin:fs|read_text_file",
             {{"path", folder + "/session.json"}}),
  };
  // Readers left open are capped; the first one was read to its end.
  constexpr int kOpenReaders = 64;
  for (int i = 0; i < kOpenReaders + 1; ++i)
    steps.push_back(invoke("reader", "plugin:fs|read_text_file_lines", {{"path", path}}));
  steps.back()["name"] = "one reader too many";
  app.server().set_plan({{"local", {{"steps", steps}}}});
  app.launch();
  std::vector<std::string> answered;
  answer_dialog(app, "Return", answered);
  answer_dialog(app, "Escape", answered);
  answer_dialog(app, "Return", answered);

  const auto report = app.report("local");
  const auto& results = report["results"];
  expect_outcome(results["save"], resolves(path), "save");
  expect_outcome(results["question"], resolves(false), "question");
  std::ifstream written(path, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(written), {}};
  EXPECT_EQ(content, "hi\n");
  expect_outcome(results["read back"], resolves("hi\n"), "read back");
  expect_outcome(results["lines"], resolves(1), "lines");
  expect_outcome(results["first line"], resolves({"hi", false}), "first line");
  expect_outcome(results["the end"], resolves({nullptr, true}), "the end");
  expect_outcome(results["through a link"], rejects_with("forbidden path: " + through_link),
                 "through a link");
  EXPECT_FALSE(std::filesystem::exists(app.home().path("home") + "/outside/grades.csv"));
  expect_outcome(results["reader"], resolves(kOpenReaders + 1), "the last reader");
  expect_outcome(results["one reader too many"],
                 rejects_with("too many text files open line by line (at most 64); read one to "
                              "its end first"),
                 "one reader too many");
  expect_outcome(results["before the folder is picked"], rejects_with("forbidden path: " + folder),
                 "before the folder is picked");
  expect_outcome(results["pick a folder"], resolves(folder), "pick a folder");
  expect_outcome(results["in the folder"], resolves("name\nAda\n"), "in the folder");
  expect_outcome(results["cut by a NUL"], rejects_with("forbidden path: " + cut_by_nul),
                 "cut by a NUL");
  expect_outcome(results["a folder made in it"], resolves(nullptr), "a folder made in it");
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/2026"));
  expect_outcome(results["a link in it to the session"],
                 rejects_with("forbidden path: " + folder + "/session.json"),
                 "a link in it to the session");
}

// A relative XDG home is invalid and is ignored: the app keeps the session,
// the window state and the engine's files in the default folders under
// HOME, writes nothing below its working folder, and a folder picked above
// its own still keeps the session out of the page's reach.
TEST(PluginCommands, RelativeXdgHomesGiveWayToTheDefaultsUnderHome) {
  loopback::LoopbackServer api;
  api.on("/api/v1/session", [](const loopback::RecordedRequest&) {
    auto answer = loopback::RawResponse::text(200, "{}", "application/json");
    answer.header_lines.push_back("Set-Cookie: sessionid=s3cret; Max-Age=86400; Path=/");
    return answer;
  });
  AppCase app;
  const std::string home = app.home().path("home");
  const std::string share = home + "/.local/share";
  const std::string cookies = share + "/org.tavlora.desktop/cookies.json";
  std::filesystem::create_directories(share);
  // Below the working folder, which the app shares with this test.
  const std::string relative = "relative-xdg-" + std::to_string(::getpid());
  std::vector<std::string> overrides;
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                           "XDG_RUNTIME_DIR"})
    overrides.push_back(std::string(name) + "=" + relative + "/" + name);

  const auto invoke = [](const char* name, const char* cmd, json args) {
    return json{{"op", "invoke"}, {"name", name}, {"cmd", cmd}, {"args", std::move(args)}};
  };
  const json steps = {
      invoke("base", "set_api_base_url", {{"baseUrl", api.url("/api/v1/")}}),
      invoke("sign in", "api_request", {{"req", {{"method", "GET"}, {"path", "session"}}}}),
      {{"op", "invoke"},
       {"name", "pick the data home"},
       {"cmd", "plugin:dialog|open"},
       {"args", {{"options", {{"directory", true}, {"defaultPath", share}}}}},
       {"waitMs", 40000}},
      invoke("the session's cookies", "plugin:fs|read_text_file", {{"path", cookies}}),
  };
  app.server().set_plan({{"local", {{"steps", steps}, {"closeWhenTold", true}}}});
  app.launch(overrides);
  std::vector<std::string> answered;
  answer_dialog(app, "Return", answered);
  const auto report = app.report("local");
  app.server().set_plan({{"local", {{"close", true}}}});
  const auto outcome = app.wait_for_exit(std::chrono::seconds(30));
  const bool wrote_relative = std::filesystem::exists(relative);
  std::filesystem::remove_all(relative);

  ASSERT_TRUE(outcome) << "the app did not end when its window closed";
  EXPECT_EQ(outcome->status.code, 0) << outcome->standard_error;
  const auto& results = report["results"];
  expect_outcome(results["sign in"], resolves_like({{"status", 200}}), "sign in");
  expect_outcome(results["pick the data home"], resolves(share), "pick the data home");
  expect_outcome(results["the session's cookies"], rejects_with("forbidden path: " + cookies),
                 "the session's cookies");
  EXPECT_FALSE(wrote_relative) << "written below the working folder";
  EXPECT_NE(read_file(cookies).find("s3cret"), std::string::npos) << cookies;
  EXPECT_TRUE(std::filesystem::exists(home + "/.config/org.tavlora.desktop/.window-state.json"));
}

}  // namespace
}  // namespace tavlora::e2e
