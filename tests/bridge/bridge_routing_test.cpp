/*
 * Tests the host bridge's routing pieces. It checks how a call key splits into plugin and command,
 * and how a request's Origin and Referer headers decide whether the caller is the app's own page.
 * It checks whether route_call sends a call to a plugin or to the app, or refuses it, under the
 * main_window_local_only check, and it checks the not-found texts and the per-call invoke key.
 * Each table-driven test streams the case's input into the failure message so that a failing row
 * names itself.
 */
#include <gtest/gtest.h>

#include "host/bridge/access_check.h"
#include "host/bridge/call_origin.h"
#include "host/bridge/command_key.h"
#include "host/bridge/invoke_key.h"
#include "host/bridge/route_call.h"

namespace tavlora::host {
namespace {

// Per the table, the "plugin:" prefix is matched with its letter case ("Plugin:" is not a plugin
// key). The name ends at the first "|" and the command at the next one, so "plugin:a|b|c" gives
// command "b". With no "|" the command is empty, and an empty name is kept as it is.
TEST(CommandKey, SplitsPluginAndCommand) {
  struct Case {
    std::string_view key;
    bool plugin;
    std::string_view name;
    std::string_view command;
  } cases[] = {
      {"plugin:window|minimize", true, "window", "minimize"},
      {"plugin:fs|scope-app-index", true, "fs", "scope-app-index"},
      {"plugin:fs", true, "fs", ""},
      {"plugin:a|b|c", true, "a", "b"},
      {"plugin:|x", true, "", "x"},
      {"api_request", false, "", ""},
      {"Plugin:window|show", false, "", ""},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_plugin_command(c.key);
    // ASSERT ends the test on a wrong classification, so the dereferences below never reach an
    // empty optional.
    ASSERT_EQ(parsed.has_value(), c.plugin) << c.key;
    if (!parsed) continue;
    EXPECT_EQ(parsed->plugin, c.name) << c.key;
    EXPECT_EQ(parsed->command, c.command) << c.key;
  }
}

TEST(CallOrigin, OnlyTheAppsOwnFramesAreLocal) {
  using O = std::optional<std::string_view>;
  struct Case {
    O origin;
    O referer;
    bool local;
    std::string_view url;
  } cases[] = {
      {std::nullopt, "tavlora://localhost/index.html", true, ""},
      {std::nullopt, std::nullopt, true, ""},
      {"tavlora://localhost", "tavlora://localhost/#/admin", true, ""},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/frame.html", false,
       "http://127.0.0.1:8080/frame.html"},
      {"null", std::nullopt, false, "null"},
      {"tavlora://localhost.evil", std::nullopt, false, "tavlora://localhost.evil"},
      {std::nullopt, "tavlora://localhost.evil/x", false, "tavlora://localhost.evil/x"},
      {"https://example.org", std::nullopt, false, "https://example.org"},
  };
  for (const auto& c : cases) {
    const CallOrigin origin = origin_of_request(c.origin, c.referer);
    EXPECT_EQ(origin.local, c.local) << c.origin.value_or("-") << " " << c.referer.value_or("-");
    EXPECT_EQ(origin.url, c.url);
  }
}

TEST(RouteCall, RefusesPluginCommandsOutsideTheMainWindowsOwnPage) {
  const auto check = main_window_local_only();
  std::mutex lock;
  const CallOrigin local{true, {}};
  const CallOrigin remote{false, "http://127.0.0.1:9/x.html"};

  // The lambda passes the same label for both of route_call's window parameters and always shares
  // one check and one mutex.
  auto route = [&](std::string_view key, std::string_view window, const CallOrigin& origin) {
    return route_call(key, window, window, origin, *check, lock);
  };
  const auto plugin = route("plugin:window|minimize", "main", local);
  ASSERT_TRUE(std::holds_alternative<ToPlugin>(plugin));
  EXPECT_EQ(std::get<ToPlugin>(plugin).target.plugin, "window");
  // The row that admitted the call goes with it, for its scopes.
  const ResolvedCommand main_window{std::nullopt, {*GlobPattern::compile("main")}, {}, LocalContext{}};
  EXPECT_EQ(std::get<ToPlugin>(plugin).admitted_by, std::vector{main_window});

  // The three refusals are a remote frame in "main", a local call from a window other than "main",
  // and another plugin's command from a remote frame. All three get the same text naming the key.
  for (auto [key, window, origin] : {std::tuple{"plugin:window|minimize", "main", remote},
                                     std::tuple{"plugin:window|minimize", "other", local},
                                     std::tuple{"plugin:event|listen", "main", remote}}) {
    const auto refused = route(key, window, origin);
    ASSERT_TRUE(std::holds_alternative<Refused>(refused)) << key << " " << window;
    EXPECT_EQ(std::get<Refused>(refused).text, std::string("Command ") + key + " not allowed by ACL");
  }
  // The app's own commands pass no access table, but carry the user's
  // session: a remote frame is refused them.
  EXPECT_TRUE(std::holds_alternative<ToApp>(route("api_request", "main", local)));
  // App commands reach the app from any window, and the key's letter case does not matter here.
  // From a remote frame, even an unknown key gets the ACL text rather than a not-found text.
  EXPECT_TRUE(std::holds_alternative<ToApp>(route("API_REQUEST", "other", local)));
  for (const char* key : {"api_request", "set_api_base_url", "unknown"}) {
    const auto refused = route(key, "main", remote);
    ASSERT_TRUE(std::holds_alternative<Refused>(refused)) << key;
    EXPECT_EQ(std::get<Refused>(refused).text, std::string("Command ") + key + " not allowed by ACL");
  }
}

TEST(RouteCall, NotFoundTexts) {
  // The name is embedded verbatim: the key's trailing space is kept, leaving two spaces before
  // "not found".
  EXPECT_EQ(command_not_found_text("api_request "), "Command api_request  not found");
  EXPECT_EQ(plugin_not_found_text("nope"), "plugin nope not found");
}

TEST(InvokeKey, RandomPerCallAndComparedWhole) {
  // Two keys made in a row differ. Matching compares the whole strings, so a key missing its first
  // character or an empty string never matches.
  const std::string key = make_invoke_key();
  EXPECT_EQ(key.size(), 32u);
  EXPECT_NE(key, make_invoke_key());
  EXPECT_TRUE(invoke_key_matches(key, key));
  EXPECT_FALSE(invoke_key_matches(key, key.substr(1)));
  EXPECT_FALSE(invoke_key_matches(key, ""));
}

}  // namespace
}  // namespace tavlora::host
