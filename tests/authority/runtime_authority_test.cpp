#include "host/authority/runtime_authority.h"

#include <gtest/gtest.h>

#include "lib/app_context.h"

namespace tavlora::host {
namespace {

std::shared_ptr<const RuntimeAuthority> program_authority() {
  static const auto authority = create_app_context(EmbeddedAssets{}).runtime_authority;
  return authority;
}

TEST(RuntimeAuthority, TheContextHoldsTheProgramsTables) {
  const auto authority = program_authority();
  ASSERT_TRUE(authority);
  EXPECT_EQ(authority->catalogue().size(), 17u);
  EXPECT_EQ(authority->allowed_table().size(), 138u);
  EXPECT_TRUE(authority->denied_table().empty());
  EXPECT_TRUE(authority->command_scopes().empty());
  EXPECT_EQ(authority->global_scopes().size(), 1u);
  EXPECT_TRUE(authority->command_scope_cache().empty());
  EXPECT_FALSE(authority->has_app_manifest());
}

TEST(RuntimeAuthority, ChecksCallsOfTheProgram) {
  const CallerOrigin local = own_front_end;
  const CallerOrigin remote{false, "http://127.0.0.1:8080/page.html"};
  struct Case {
    std::string_view key;
    std::string_view window;
    std::string_view webview;
    CallerOrigin origin;
    bool admitted;
  } cases[] = {
      {"plugin:window|minimize", "main", "main", local, true},
      {"plugin:window|minimize", "main", "other", local, true},  // the window decides
      {"plugin:window|set_title", "main", "main", local, false},
      {"plugin:Window|minimize", "main", "main", local, false},
      {"plugin:window|minimize ", "main", "main", local, false},
      {"plugin:window|minimize", "other", "main", local, false},
      {"plugin:window|minimize", "Main", "Main", local, false},
      {"plugin:window|minimize", "main", "main", remote, false},
      {"plugin:event|listen", "main", "main", remote, false},
      {"plugin:fs|scope-app-index", "main", "main", local, true},
      {"plugin:fs|write_file", "main", "main", local, true},
      {"plugin:fs|write", "main", "main", local, false},
      {"plugin:log|log", "main", "main", local, false},
      {"plugin:window-state|filename", "main", "main", local, false},
      {"plugin:window-state|restore_state", "main", "main", local, false},
      {"plugin:window-state|save_window_state", "main", "main", local, false},
      {"plugin:fs", "main", "main", local, false},
      {"plugin:app|host_version", "main", "main", local, true},
      {"plugin:shell|open", "main", "main", local, true},
      {"api_request", "main", "main", local, false},
      {"set_api_base_url", "main", "main", local, false},
  };
  const auto authority = program_authority();
  for (const auto& c : cases) {
    const auto rows = authority->resolve_access(c.key, c.window, c.webview, c.origin);
    EXPECT_EQ(!rows.empty(), c.admitted) << c.key << " from " << c.window << "/" << c.webview;
    if (!rows.empty()) {
      EXPECT_EQ(rows, authority->allowed_table().at(std::string(c.key)));
    }
  }
}

TEST(RuntimeAuthority, EveryKeyIsForTheOwnPageOfWindowMainAlone) {
  const auto authority = program_authority();
  const CallerOrigin remote{false, "https://school.example/"};
  for (const auto& [key, rows] : authority->allowed_table()) {
    EXPECT_EQ(authority->resolve_access(key, "main", "main", own_front_end).size(), 1u) << key;
    EXPECT_TRUE(authority->resolve_access(key, "other", "main", own_front_end).empty()) << key;
    EXPECT_TRUE(authority->resolve_access(key, "main", "main", remote).empty()) << key;
  }
}

TEST(RuntimeAuthority, ProgramScopes) {
  const auto authority = program_authority();
  struct Paths {
    std::size_t allowed, denied;
  };
  int decoded = 0;
  auto decode = [&](const ResolvedScope& scope) {
    ++decoded;
    return Paths{scope.allowed_values.size(), scope.denied_values.size()};
  };
  const auto fs = authority->global_scope<Paths>("fs", decode);
  ASSERT_TRUE(fs);
  EXPECT_EQ(fs->allowed, 0u);
  EXPECT_EQ(fs->denied, 0u);
  EXPECT_EQ(authority->global_scope<Paths>("fs", decode), fs);  // from the cache
  EXPECT_EQ(decoded, 1);
  EXPECT_FALSE(authority->global_scope<Paths>("dialog", decode));
  EXPECT_EQ(authority->global_scope_cache().size(), 1u);

  const auto rows = authority->resolve_access("plugin:fs|read_dir", "main", "main", own_front_end);
  EXPECT_TRUE(authority->command_scopes_of<Paths>(rows, decode).empty());
}

// A table with what the program's lacks: a denial, a remote row, a web-view
// pattern and a command scope.
RuntimeAuthority fixture_authority() {
  auto pattern = [](std::string_view source) { return *GlobPattern::compile(source); };
  ResolvedAccessTable table;
  table.allowed_table["plugin:demo|run"] = {
      ResolvedCommand{std::nullopt, {pattern("main")}, {}, LocalContext{}},
      ResolvedCommand{7, {}, {pattern("panel-*")},
                      RemoteContext{pattern("https://school.example/*")}},
      ResolvedCommand{8, {pattern("tool?")}, {pattern("side")}, LocalContext{}},
  };
  const ResolvedCommand anyone{std::nullopt, {pattern("*")}, {}, LocalContext{}};
  table.allowed_table["plugin:demo|both"] = {anyone};
  table.denied_table["plugin:demo|both"] = {anyone};
  table.command_scopes[7] = ResolvedScope{{nlohmann::json("seven")}, {}};
  table.command_scopes[8] = ResolvedScope{{nlohmann::json("eight")}, {nlohmann::json("no")}};
  return RuntimeAuthority({}, std::move(table));
}

TEST(RuntimeAuthority, RowsFitByContextThenWebViewOrWindow) {
  const RuntimeAuthority authority = fixture_authority();
  const auto& rows = authority.allowed_table().at("plugin:demo|run");
  struct Case {
    std::string_view window;
    std::string_view webview;
    CallerOrigin origin;
    std::vector<ResolvedCommand> admitted;
  } cases[] = {
      {"main", "main", own_front_end, {rows[0]}},
      {"main", "panel-1", {false, "https://school.example/a"}, {rows[1]}},
      {"main", "panel-1", {false, "https://elsewhere.example/a"}, {}},
      {"other", "main", {false, "https://school.example/a"}, {}},
      {"tool1", "side", own_front_end, {rows[2]}},
      {"main", "side", own_front_end, {rows[0], rows[2]}},  // stored order
      {"other", "panel-1", own_front_end, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(authority.resolve_access("plugin:demo|run", c.window, c.webview, c.origin),
              c.admitted)
        << c.window << "/" << c.webview << " " << c.origin.url;
  // A denial wins over any grant.
  EXPECT_TRUE(authority.resolve_access("plugin:demo|both", "main", "main", own_front_end).empty());
}

TEST(RuntimeAuthority, CommandScopesOfAdmittingRowsAreDecodedOnce) {
  const RuntimeAuthority authority = fixture_authority();
  EXPECT_EQ(authority.command_scope_cache().size(), 2u);
  int decoded = 0;
  auto decode = [&](const ResolvedScope& scope) {
    ++decoded;
    return scope.allowed_values.front().get<std::string>();
  };
  const auto rows = authority.resolve_access("plugin:demo|run", "main", "side", own_front_end);
  const auto first = authority.command_scopes_of<std::string>(rows, decode);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(*first.front(), "eight");
  EXPECT_EQ(authority.command_scopes_of<std::string>(rows, decode).front(), first.front());
  EXPECT_EQ(decoded, 1);
  EXPECT_TRUE(authority.command_scope_cache().at(7).empty());
  EXPECT_EQ(authority.command_scope_cache().at(8).size(), 1u);
}

}  // namespace
}  // namespace tavlora::host
