// Plugin commands and the app's own commands are for our own page only: a
// page from elsewhere, whether it fills the window or sits in an iframe inside
// our page, is refused, and what it says of its own origin changes nothing.
#include <gtest/gtest.h>

#include "bridge_answers.h"
#include "harness/app_case.h"

namespace tavlora::e2e {
namespace {

using nlohmann::json;

// The app's own commands carry the user's server session, so a remote page
// is refused them too.
const std::vector<std::string> kPluginCommands = {"plugin:window|show", "plugin:event|listen",
                                                  "plugin:app|version", "api_request",
                                                  "set_api_base_url"};

json invoke(const std::string& cmd) {
  return {{"op", "invoke"}, {"name", cmd}, {"cmd", cmd}, {"args", json::object()}};
}

// Our own page calls "plugin:window|show" and then brings in the remote
// page as `local_plan` says; the remote page calls every plugin command.
void expect_remote_refused(const std::string& remote_role, json local_plan) {
  AppCase app;
  const auto remote_url = app.server().url("/site/remote.html");
  json remote_calls = json::array();
  for (const auto& cmd : kPluginCommands) remote_calls.push_back(invoke(cmd));
  auto claiming_local = invoke("plugin:window|show");
  claiming_local["op"] = "invoke_claiming_local";
  claiming_local["name"] = "claiming local";
  remote_calls.push_back(claiming_local);
  // Refused before its body is read: what it sends costs the host nothing.
  auto unreadable = invoke("plugin:window|show");
  unreadable["op"] = "invoke_with_body";
  unreadable["name"] = "unreadable body";
  unreadable["body"] = "[[[ not JSON";
  remote_calls.push_back(unreadable);
  local_plan["steps"].insert(local_plan["steps"].begin(), invoke("plugin:window|show"));
  for (auto& step : local_plan["steps"]) {
    if (step.contains("url")) step["url"] = remote_url;
  }
  if (local_plan.contains("navigate")) local_plan["navigate"] = remote_url;
  app.server().set_plan({{"local", local_plan}, {remote_role, {{"steps", remote_calls}}}});
  app.launch();

  // The same call from our own page runs, so the refusals below are the
  // origin's doing.
  expect_outcome(app.report("local")["results"]["plugin:window|show"], resolves(nullptr),
                 "local plugin:window|show");

  const auto remote = app.report(remote_role);
  EXPECT_EQ(remote["href"], remote_url);
  ASSERT_TRUE(remote.value("hasBridge", false)) << remote.dump();
  for (const auto& cmd : kPluginCommands) {
    expect_outcome(remote["results"][cmd], rejects_with("Command " + cmd + " not allowed by ACL"),
                   cmd);
  }
  for (const char* name : {"claiming local", "unreadable body"}) {
    expect_outcome(remote["results"][name],
                   rejects_with("Command plugin:window|show not allowed by ACL"), name);
  }
}

TEST(RemoteOrigin, IframeInOurPageIsRefusedPluginCommands) {
  expect_remote_refused("remote-frame", {{"steps", {{{"op", "frame"}, {"url", ""}}}}});
}

// A sandboxed frame's calls carry the opaque origin "null".
TEST(RemoteOrigin, SandboxedIframeInOurPageIsRefusedPluginCommands) {
  expect_remote_refused("remote-frame",
                        {{"steps", {{{"op", "frame"}, {"url", ""}, {"sandbox", "allow-scripts"}}}}});
}

TEST(RemoteOrigin, RemotePageInTheWindowIsRefusedPluginCommands) {
  expect_remote_refused("remote-page", {{"steps", json::array()}, {"navigate", ""}});
}

}  // namespace
}  // namespace tavlora::e2e
