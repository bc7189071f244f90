// The checks the shell and OS plugins make before they act: the shell's
// anchored "open" pattern and the locale tag.
#include <gtest/gtest.h>

#include "host/plugins/os_locale.h"
#include "host/plugins/shell_open_scope.h"

namespace tavlora::host {
namespace {

using nlohmann::json;

TEST(ShellOpenScope, MatchesTheWholeTextAgainstTheAnchoredPattern) {
  const json everything = {{"open", ".*"}};
  const json web = {{"open", "https://example\\.test/.*|mailto:.+"}};
  const struct {
    const json* settings;
    std::string target;
    bool admitted;
  } cases[] = {
      {&everything, "https://tavlora.example/help?x=1#y", true},
      {&everything, "/home/user/report.pdf", true},
      {&everything, "", true},
      {&everything, "https://a.test/\nrm -rf", false},
      {&everything, "\n", false},
      {&everything, "x\r", true},  // only a line feed ends "."
      {&everything, std::string(1 << 20, 'a'), true},
      {&web, "https://example.test/docs", true},
      {&web, "mailto:office@example.test", true},
      // An alternation in the setting still has to match the whole text.
      {&web, "https://example.test.evil/", false},
      {&web, "xmailto:a", false},
      {&web, "https://other.test/", false},
  };
  for (const auto& c : cases) {
    auto scope = ShellOpenScope::from_settings(c.settings);
    ASSERT_TRUE(scope);
    EXPECT_EQ(scope->admits(c.target), c.admitted) << c.settings->dump() << " " << c.target;
  }
}

// A missing settings value, an object without "open" and a non-string "open" each still give a
// scope, and that scope admits nothing. A pattern that fails to compile makes from_settings itself
// fail.
TEST(ShellOpenScope, WithoutAPatternNothingOpensAndABadPatternIsAnError) {
  for (const json& settings : {json(), json::object(), json{{"open", true}}}) {
    auto scope = ShellOpenScope::from_settings(&settings);
    ASSERT_TRUE(scope);
    EXPECT_FALSE(scope->admits("https://example.test/")) << settings.dump();
  }
  // Null settings also give a scope, and it refuses even the empty text.
  EXPECT_FALSE(ShellOpenScope::from_settings(nullptr)->admits(""));
  const json broken = {{"open", "(unclosed"}};
  EXPECT_FALSE(ShellOpenScope::from_settings(&broken));
}

// The encoding after "." and the modifier after "@" are dropped, the language is lowercased and
// the region uppercased, and an empty region ("en_") is left out. C, POSIX, their UTF-8 forms, the
// empty name and "english" give no tag.
TEST(OsLocale, PosixNamesBecomeLanguageTags) {
  const struct {
    const char* name;
    std::optional<std::string> tag;
  } cases[] = {
      {"en_US.UTF-8", "en-US"}, {"de_DE", "de-DE"},          {"pt_BR.utf8@euro", "pt-BR"},
      {"fr", "fr"},             {"sr_RS@latin", "sr-RS"},    {"es_419", "es-419"},
      {"EN_gb", "en-GB"},       {"ast_ES.UTF-8", "ast-ES"},  {"C", std::nullopt},
      {"POSIX", std::nullopt},  {"C.UTF-8", std::nullopt},   {"", std::nullopt},
      {"en_", "en"},            {"english", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(bcp47_from_posix(c.name), c.tag) << c.name;

  // preferred_locale returns the first entry that converts: C.UTF-8 and C are skipped, so
  // nb_NO.UTF-8 gives nb-NO before "nb" is reached. A list where nothing converts gives nullopt.
  const std::string_view environment[] = {"C.UTF-8", "C", "nb_NO.UTF-8", "nb", "C"};
  EXPECT_EQ(preferred_locale(environment), "nb-NO");
  const std::string_view plain[] = {"C"};
  EXPECT_EQ(preferred_locale(plain), std::nullopt);
}

}  // namespace
}  // namespace tavlora::host
