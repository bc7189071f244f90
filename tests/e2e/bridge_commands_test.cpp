// The program's own commands through the real bridge, from our own page:
// set_api_base_url's answers, and names that are not commands.
#include <gtest/gtest.h>

#include <string>

#include "bridge_answers.h"
#include "harness/app_case.h"

namespace tavlora::e2e {
namespace {

using nlohmann::json;
using namespace std::string_literals;

struct Call {
  std::string name;
  json step;  // what the page does: command and arguments
  Answer expected;
};

json invoke(std::string cmd, json args) {
  return {{"op", "invoke"}, {"cmd", std::move(cmd)}, {"args", std::move(args)}};
}

json invoke_with_bytes(std::string cmd, std::vector<int> bytes) {
  return {{"op", "invoke"}, {"cmd", std::move(cmd)}, {"bytes", std::move(bytes)}};
}

// Runs every call from the page of window "main", in order, and checks each.
void run_calls(AppCase& app, const std::vector<Call>& calls) {
  json steps = json::array();
  for (const auto& call : calls) {
    auto step = call.step;
    step["name"] = call.name;
    steps.push_back(step);
  }
  app.server().set_plan({{"local", {{"steps", steps}}}});
  app.launch();
  const auto report = app.report("local");
  ASSERT_TRUE(report.value("hasBridge", false)) << report.dump();
  for (const auto& call : calls) {
    expect_outcome(report["results"][call.name], call.expected, call.name);
  }
}

void run_calls(const std::vector<Call>& calls) {
  AppCase app;
  run_calls(app, calls);
}

TEST(BridgeCommands, SetApiBaseUrlAnswersEachInput) {
  const std::string cmd = "set_api_base_url";
  run_calls({
      {"blanks and no final slash", invoke(cmd, {{"baseUrl", "  http://127.0.0.1:9/api  "}}),
       resolves(nullptr)},
      {"unicode white space", invoke(cmd, {{"baseUrl", "\u3000\thttp://example.test/v1/\u00a0\n"}}),
       resolves(nullptr)},
      {"page sends state", invoke(cmd, {{"baseUrl", "http://example.test/"}, {"state", 1}}),
       resolves(nullptr)},
      {"empty", invoke(cmd, {{"baseUrl", ""}}), rejects_with("base_url must not be empty")},
      {"only blanks", invoke(cmd, {{"baseUrl", " \t "}}),
       rejects_with("base_url must not be empty")},
      {"not a url", invoke(cmd, {{"baseUrl", "not a url"}}),
       rejects_with("invalid base_url: relative URL without a base")},
      {"port out of range", invoke(cmd, {{"baseUrl", "http://127.0.0.1:70000/"}}),
       rejects_with("invalid base_url: invalid port number")},
      {"missing key", invoke(cmd, json::object()), rejects_mentioning({cmd, "baseUrl"})},
      {"number", invoke(cmd, {{"baseUrl", 5}}), rejects_mentioning({cmd, "baseUrl"})},
      {"bytes payload", invoke_with_bytes(cmd, {104, 116}), rejects_mentioning({cmd, "baseUrl"})},
  });
}

// The stored base URL shows where api_request goes: trimmed and with its
// final slash, and left alone by a call that fails.
TEST(BridgeCommands, ApiRequestGoesToTheBaseUrlAsSet) {
  AppCase app;
  const std::string set = "set_api_base_url";
  const auto get = [](std::string path) {
    return invoke("api_request", {{"req", {{"method", "GET"}, {"path", std::move(path)}}}});
  };
  const json not_found = {{"status", 404}};
  run_calls(app, {
                     {"set", invoke(set, {{"baseUrl", " " + app.server().url("/site/e2e") + "\t"}}),
                      resolves(nullptr)},
                     {"first request", get("first"), resolves_like(not_found)},
                     {"missing key", invoke(set, json::object()), rejects_mentioning({set})},
                     {"bad url", invoke(set, {{"baseUrl", "http://[::1/"}}),
                      rejects_mentioning({"invalid base_url: "})},
                     {"second request", get("second"), resolves_like(not_found)},
                 });
  std::string seen;
  for (const auto& line : app.server().request_lines()) seen += line + "\n";
  for (const auto* expected : {"GET /site/e2e/first HTTP/1.1\n", "GET /site/e2e/second HTTP/1.1\n"}) {
    EXPECT_NE(seen.find(expected), std::string::npos) << expected << "not in:\n" << seen;
  }
}

// Calls made in one turn may travel together; each still gets its own answer.
TEST(BridgeCommands, CallsOfOneTurnEachGetTheirOwnAnswer) {
  const std::vector<std::pair<json, Answer>> calls = {
      {invoke("set_api_base_url", {{"baseUrl", "http://example.test/"}}), resolves(nullptr)},
      {invoke("no_such_command", json::object()), rejects_with("Command no_such_command not found")},
      {invoke("set_api_base_url", {{"baseUrl", ""}}), rejects_with("base_url must not be empty")},
      {invoke("plugin:window|show", json::object()), resolves(nullptr)},
      {invoke("API_REQUEST", json::object()), rejects_with("Command API_REQUEST not found")},
  };
  json together = {{"op", "invoke_together"}, {"calls", json::array()}};
  for (const auto& [step, answer] : calls) together["calls"].push_back(step);
  AppCase app;
  app.server().set_plan({{"local", {{"steps", {together}}}}});
  app.launch();
  const auto outcome = app.report("local")["results"]["invoke_together"];
  ASSERT_TRUE(outcome.contains("resolved")) << outcome.dump();
  ASSERT_EQ(outcome["resolved"].size(), calls.size()) << outcome.dump();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    expect_outcome(outcome["resolved"][i], calls[i].second, calls[i].first["cmd"]);
  }
}

TEST(BridgeCommands, NamesThatAreNotCommandsAreNotFound) {
  run_calls({
      {"unknown", invoke("no_such_command", json::object()),
       rejects_with("Command no_such_command not found")},
      {"capitals", invoke("API_REQUEST", json::object()),
       rejects_with("Command API_REQUEST not found")},
      {"trailing blank", invoke("api_request ", json::object()),
       rejects_with("Command api_request  not found")},
      {"capitalised setter", invoke("Set_Api_Base_Url", {{"baseUrl", "http://example.test/"}}),
       rejects_with("Command Set_Api_Base_Url not found")},
  });
}

// However the page sends a key, alone or with others of its turn, the host
// reads it one way: a NUL in it is part of the key, which the access table
// then refuses.
TEST(BridgeCommands, AKeyReadsTheSameAloneAndInATurnWithOthers) {
  const std::string key = "plugin:window|show"s + '\0';
  const auto refused = rejects_with("Command " + key + " not allowed by ACL");
  json alone = invoke(key, json::object());
  alone["name"] = "alone";
  const json together = {{"op", "invoke_together"},
                         {"calls", {invoke("plugin:app|version", json::object()),
                                    invoke(key, json::object())}}};
  AppCase app;
  app.server().set_plan({{"local", {{"steps", {alone, together}}}}});
  app.launch();
  const auto results = app.report("local")["results"];
  expect_outcome(results["alone"], refused, "alone");
  ASSERT_TRUE(results["invoke_together"].contains("resolved")) << results.dump();
  expect_outcome(results["invoke_together"]["resolved"][1], refused, "with others");
}

// Arguments nested far deeper than any JSON reader of this kind goes are
// refused with a clear error, alone or among others, and the program goes
// on answering.
TEST(BridgeCommands, DeepArgumentsAreRefusedAndTheProgramLivesOn) {
  const json deep_body = invoke(
      "api_request", {{"req", {{"method", "POST"}, {"path", "x"}, {"body", "<NESTED>"}}}});
  const json deep_payload = invoke("plugin:event|emit", {{"event", "deep"}, {"payload", "<NESTED>"}});
  const json nested = {{"op", "invoke_nested"}, {"depth", 50000}, {"calls", {deep_body, deep_payload}}};
  AppCase app;
  app.server().set_plan(
      {{"local",
        {{"steps",
          {nested, invoke("set_api_base_url", {{"baseUrl", "http://example.test/"}})}}}}});
  app.launch();
  const auto results = app.report("local")["results"];
  ASSERT_TRUE(results["invoke_nested"].contains("resolved")) << results.dump();
  for (const auto& outcome : results["invoke_nested"]["resolved"]) {
    expect_outcome(outcome, rejects_mentioning({"invalid JSON in the call's arguments: "}),
                   "deep arguments");
  }
  expect_outcome(results["invoke"], resolves(nullptr), "the call after them");
}

// The program's access table decides which plugin commands the page may
// call; a scope identifier in the table passes it, and the plugin has no
// command of that name.
TEST(BridgeCommands, PluginCommandsOutsideTheAccessTableAreRefused) {
  const auto refused = [](const std::string& key) {
    return rejects_with("Command " + key + " not allowed by ACL");
  };
  run_calls({
      {"setter", invoke("plugin:window|set_title", {{"title", "x"}}),
       refused("plugin:window|set_title")},
      {"capitals", invoke("plugin:window|Minimize", json::object()),
       refused("plugin:window|Minimize")},
      {"no command", invoke("plugin:fs", json::object()), refused("plugin:fs")},
      {"log", invoke("plugin:log|log", json::object()), refused("plugin:log|log")},
      {"window state", invoke("plugin:window-state|save_window_state", json::object()),
       refused("plugin:window-state|save_window_state")},
      {"scope identifier", invoke("plugin:fs|scope-app-index", json::object()),
       rejects_with("Command scope-app-index not found")},
  });
}

}  // namespace
}  // namespace tavlora::e2e
