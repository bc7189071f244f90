/*
 * Checks RuntimeAuthority in two settings: the authority that the app context builds from the
 * program's own tables, and a hand-built fixture with a denial, a remote row, web-view patterns
 * and command scopes. resolve_access returns the rows that admit a command key for a window label,
 * a web-view label and a caller origin. scopes_of decodes the global and command scopes of a
 * plugin through a caller-supplied function and caches the results, which the tests observe by
 * counting decode calls.
 */
#include "host/authority/runtime_authority.h"

#include <gtest/gtest.h>

#include "lib/app_context.h"

namespace tavlora::host {
namespace {

std::shared_ptr<const RuntimeAuthority> program_authority() {
  // Kept in a static, so create_app_context runs once for all tests, and each call returns a copy
  // of the same shared pointer.
  static const auto authority = create_app_context(EmbeddedAssets{}).runtime_authority;
  return authority;
}

TEST(RuntimeAuthority, TheContextHoldsTheProgramsTables) {
  const auto authority = program_authority();
  ASSERT_TRUE(authority);
  // These sizes match the catalogue and access table tests: 17 manifests, 138 keys and the single
  // fs global scope.
  EXPECT_EQ(authority->catalogue().size(), 17u);
  EXPECT_EQ(authority->allowed_table().size(), 138u);
  EXPECT_TRUE(authority->denied_table().empty());
  EXPECT_TRUE(authority->command_scopes().empty());
  EXPECT_EQ(authority->global_scopes().size(), 1u);
  EXPECT_FALSE(authority->has_app_manifest());
}

TEST(RuntimeAuthority, ChecksCallsOfTheProgram) {
  const CallerOrigin local = own_front_end;
  // A caller with a page URL rather than the program's own front end.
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
    // Keys are matched exactly, so a change of case, a trailing space or a plugin with no command
    // all fail, and plugins in the catalogue that no grant reaches, such as log and window-state,
    // are refused.
    const auto rows = authority->resolve_access(c.key, c.window, c.webview, c.origin);
    EXPECT_EQ(!rows.empty(), c.admitted) << c.key << " from " << c.window << "/" << c.webview;
    if (!rows.empty()) {
      // Each program key has one row, so an admitted call returns the whole stored row list.
      EXPECT_EQ(rows, authority->allowed_table().at(std::string(c.key)));
    }
  }
}

TEST(RuntimeAuthority, EveryKeyIsForTheOwnPageOfWindowMainAlone) {
  const auto authority = program_authority();
  const CallerOrigin remote{false, "https://school.example/"};
  for (const auto& [key, rows] : authority->allowed_table()) {
    // Each key admits the own front end in window "main" only, whatever the web view, and never a
    // remote page.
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
  // fs has an empty global scope and no command scopes. The second scopes_of call reuses the
  // cached value, so decode runs once.
  const auto rows = authority->resolve_access("plugin:fs|read_dir", "main", "main", own_front_end);
  const auto fs = authority->scopes_of<Paths>("fs", rows, decode);
  ASSERT_TRUE(fs.global);
  EXPECT_EQ(fs.global->allowed, 0u);
  EXPECT_EQ(fs.global->denied, 0u);
  EXPECT_TRUE(fs.command.empty());
  EXPECT_EQ(authority->scopes_of<Paths>("fs", rows, decode).global, fs.global);  // from the cache
  EXPECT_EQ(decoded, 1);
  const auto dialog_rows =
      authority->resolve_access("plugin:dialog|save", "main", "main", own_front_end);
  const auto dialog = authority->scopes_of<Paths>("dialog", dialog_rows, decode);
  EXPECT_FALSE(dialog.global);
  EXPECT_TRUE(dialog.command.empty());
  // dialog has no global scope and its rows name no scope ids, so nothing more is decoded.
  EXPECT_EQ(decoded, 1);
}

// A table with what the program's lacks: a denial, a remote row, a web-view
// pattern and a command scope.
RuntimeAuthority fixture_authority() {
  // Patterns are compiled and dereferenced directly, since every source here is a valid glob.
  auto pattern = [](std::string_view source) { return *GlobPattern::compile(source); };
  ResolvedAccessTable table;
  // The rows are a local row for window "main" without an id, a remote row with id 7 for web views
  // "panel-*" from school pages, and a local row with id 8 for window "tool?" or web view "side".
  table.allowed_table["plugin:demo|run"] = {
      ResolvedCommand{std::nullopt, {pattern("main")}, {}, LocalContext{}},
      ResolvedCommand{7, {}, {pattern("panel-*")},
                      RemoteContext{pattern("https://school.example/*")}},
      ResolvedCommand{8, {pattern("tool?")}, {pattern("side")}, LocalContext{}},
  };
  const ResolvedCommand anyone{std::nullopt, {pattern("*")}, {}, LocalContext{}};
  table.allowed_table["plugin:demo|both"] = {anyone};
  // The same unrestricted row is both granted and denied, to show which one wins.
  table.denied_table["plugin:demo|both"] = {anyone};
  table.command_scopes[7] = ResolvedScope{{nlohmann::json("seven")}, {}};
  table.command_scopes[8] = ResolvedScope{{nlohmann::json("eight")}, {nlohmann::json("no")}};
  // The catalogue is left empty; only the table drives these checks.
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
  // A row admits when its context fits the origin and either its window pattern fits the window or
  // its web-view pattern fits the web view. So "main"/"side" matches row 0 through the window and
  // row 2 through the web view, while a local "panel-1" caller fails the remote row.
  for (const auto& c : cases)
    EXPECT_EQ(authority.resolve_access("plugin:demo|run", c.window, c.webview, c.origin),
              c.admitted)
        << c.window << "/" << c.webview << " " << c.origin.url;
  // A denial wins over any grant.
  EXPECT_TRUE(authority.resolve_access("plugin:demo|both", "main", "main", own_front_end).empty());
}

TEST(RuntimeAuthority, CommandScopesOfAdmittingRowsAreDecodedOnce) {
  const RuntimeAuthority authority = fixture_authority();
  int decoded = 0;
  auto decode = [&](const ResolvedScope& scope) {
    ++decoded;
    return scope.allowed_values.front().get<std::string>();
  };
  // This caller is admitted by row 0, which has no id, and row 2 with id 8, so only scope 8 is
  // decoded.
  const auto rows = authority.resolve_access("plugin:demo|run", "main", "side", own_front_end);
  const auto first = authority.scopes_of<std::string>("demo", rows, decode);
  EXPECT_FALSE(first.global);
  ASSERT_EQ(first.command.size(), 1u);
  EXPECT_EQ(*first.command.front(), "eight");
  // The second call returns the cached value, so decode still ran only once.
  EXPECT_EQ(authority.scopes_of<std::string>("demo", rows, decode).command.front(),
            first.command.front());
  EXPECT_EQ(decoded, 1);
  // The scope no admitting row named waits for its first use.
  const auto remote =
      authority.resolve_access("plugin:demo|run", "main", "panel-1", {false, "https://school.example/a"});
  // This caller is admitted only by the remote row, so scope 7 is decoded now, bringing the count
  // to 2.
  const auto seven = authority.scopes_of<std::string>("demo", remote, decode);
  ASSERT_EQ(seven.command.size(), 1u);
  EXPECT_EQ(*seven.command.front(), "seven");
  EXPECT_EQ(decoded, 2);
}

}  // namespace
}  // namespace tavlora::host
