// The checks the shell, file-system and OS plugins make before they act:
// the shell's anchored "open" pattern, the paths the page may write and
// read, and the locale tag.
#include <gtest/gtest.h>

#include <fstream>

#include "../api/temp_dir.h"
#include "host/plugins/app_folders.h"
#include "host/plugins/chosen_paths.h"
#include "host/plugins/os_locale.h"
#include "host/plugins/shell_open_scope.h"
#include "host/plugins/text_line_readers.h"

namespace tavlora::host {
namespace {

using api::testing_support::TempDir;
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

TEST(ShellOpenScope, WithoutAPatternNothingOpensAndABadPatternIsAnError) {
  for (const json& settings : {json(), json::object(), json{{"open", true}}}) {
    auto scope = ShellOpenScope::from_settings(&settings);
    ASSERT_TRUE(scope);
    EXPECT_FALSE(scope->admits("https://example.test/")) << settings.dump();
  }
  EXPECT_FALSE(ShellOpenScope::from_settings(nullptr)->admits(""));
  const json broken = {{"open", "(unclosed"}};
  EXPECT_FALSE(ShellOpenScope::from_settings(&broken));
}

TEST(ChosenPaths, OnlyAPathTheSaveDialogReturnedIsWritable) {
  ChosenPaths chosen;
  EXPECT_FALSE(chosen.may_write("/home/user/grades.csv"));
  chosen.add_saved("/home/user/grades.csv");
  chosen.add_opened("/home/user/input.csv");
  chosen.add_saved("relative.csv");  // a dialog never returns one; never writable

  const struct {
    const char* path;
    bool writable;
    bool readable;
  } cases[] = {
      {"/home/user/grades.csv", true, true},
      {"/home/user/./grades.csv", true, true},
      {"/home/user/x/../grades.csv", true, true},
      {"/home/user/grades.csv/", false, false},
      {"/home/user/Grades.csv", false, false},
      {"/home/user/grades.csvx", false, false},
      {"/home/user/input.csv", false, true},
      {"relative.csv", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chosen.may_write(c.path), c.writable) << c.path;
    EXPECT_EQ(chosen.may_read(c.path), c.readable) << c.path;
  }
}

TEST(AppFolders, ReachOnlyTheAppsOwnFoldersAndWhatIsBelowThem) {
  TempDir home;
  const auto data = home.path() / "data";
  const auto app = data / "org.tavlora.desktop";
  std::filesystem::create_directories(app / "sub");
  std::filesystem::create_directories(data / "org.tavlora.desktop-other");
  std::filesystem::create_directory_symlink(home.path(), app / "escape");
  const auto folders =
      AppFolders::of("org.tavlora.desktop", data, home.path() / "config", "relative/cache");
  ASSERT_EQ(folders.roots.size(), 2u);  // a relative home is no folder of ours

  const struct {
    std::filesystem::path path;
    bool reachable;
  } cases[] = {
      {app, true},
      {app / "sub", true},
      {app / "sub" / "new" / "deeper", true},  // not there yet: mkdir's case
      {home.path() / "config" / "org.tavlora.desktop" / ".window-state.json", true},
      {app / ".." / "org.tavlora.desktop-other", false},
      {data / "org.tavlora.desktop-other", false},
      {app / "escape" / "data", false},  // a link that leads out
      {data, false},
      {"/etc/passwd", false},
      {"org.tavlora.desktop", false},
  };
  for (const auto& c : cases) EXPECT_EQ(folders.contains(c.path), c.reachable) << c.path;
}

TEST(TextLineReaders, GiveEachLineWithoutItsEndingThenClose) {
  TempDir folder;
  const auto file = folder.path() / "notes.txt";
  std::ofstream(file, std::ios::binary) << "first\r\n\nthird \xff\nlast";
  TextLineReaders readers;
  auto id = readers.open(file);
  ASSERT_TRUE(id);
  auto other = readers.open(file);
  ASSERT_TRUE(other);
  EXPECT_NE(*id, *other);

  std::vector<std::string> lines;
  for (;;) {
    auto line = readers.next(*id);
    ASSERT_TRUE(line) << line.error();
    if (!*line) break;
    lines.push_back(**line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "", "third \xef\xbf\xbd", "last"}));
  EXPECT_FALSE(readers.next(*id));  // closed at the end
  EXPECT_EQ(readers.next(*other).value(), "first");  // each reader keeps its own place
  EXPECT_FALSE(readers.next(999));
  EXPECT_FALSE(readers.open(folder.path() / "missing.txt"));
}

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

  const std::string_view environment[] = {"C.UTF-8", "C", "nb_NO.UTF-8", "nb", "C"};
  EXPECT_EQ(preferred_locale(environment), "nb-NO");
  const std::string_view plain[] = {"C"};
  EXPECT_EQ(preferred_locale(plain), std::nullopt);
}

}  // namespace
}  // namespace tavlora::host
