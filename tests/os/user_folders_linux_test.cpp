// The user's folders by the XDG rules, from the variables as the process
// finds them, and the variables after the process has dropped what is
// relative in them: relative and empty values go, so that the defaults
// under HOME apply; absolute ones stay as they are.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "os/user_folders.h"

namespace tavlora::os {
namespace {

// Returns nullopt only when the variable is unset. An empty value comes back as an empty string,
// so the two states stay apart.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// A null value unsets the variable. The last argument of setenv, 1, overwrites an existing value.
void set_variable(const char* name, const char* value) {
  if (value) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

// Puts the variables back as they were when the test ends.
class SavedVariables {
 public:
  // Records each name with its value at construction, or nullopt where the variable is unset.
  explicit SavedVariables(std::initializer_list<const char*> names) {
    for (const char* name : names) saved_.emplace_back(name, variable(name));
  }
  // Variables that were unset are unset again, so no case leaks its values into later tests.
  ~SavedVariables() {
    for (const auto& [name, value] : saved_) set_variable(name, value ? value->c_str() : nullptr);
  }

 private:
  // Only the name pointers are stored, so the names must outlive this object. The string literals
  // used here do.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(UserFolders, AbsoluteXdgValuesElseTheDefaultsUnderHome) {
  const SavedVariables saved{"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};
  // The home folder from the password database. The cases expect it when HOME is unset or empty.
  const std::string user = ::getpwuid(::getuid())->pw_dir;
  constexpr const char* unset = nullptr;
  // Each row sets HOME and the three XDG variables, with nullptr meaning unset, and gives the
  // expected folders. In the second row, XDG_CONFIG_HOME "config" is relative and XDG_CACHE_HOME
  // is empty. Both fall back under /ada, while the absolute "/srv/data" is kept.
  const struct {
    const char* home;
    const char* data;
    const char* config;
    const char* cache;
    UserFolders folders;
  } cases[] = {
      {"/ada", unset, unset, unset, {"/ada/.local/share", "/ada/.config", "/ada/.cache"}},
      {"/ada", "/srv/data", "config", "", {"/srv/data", "/ada/.config", "/ada/.cache"}},
      {"/ada", "./data", "/etc/ada", "/tmp/c", {"/ada/.local/share", "/etc/ada", "/tmp/c"}},
      {unset, unset, unset, "/tmp/c", {user + "/.local/share", user + "/.config", "/tmp/c"}},
      {"", unset, unset, unset, {user + "/.local/share", user + "/.config", user + "/.cache"}},
  };
  for (const auto& c : cases) {
    set_variable("HOME", c.home);
    set_variable("XDG_DATA_HOME", c.data);
    set_variable("XDG_CONFIG_HOME", c.config);
    set_variable("XDG_CACHE_HOME", c.cache);
    SCOPED_TRACE(std::string("HOME=") + (c.home ? c.home : "unset"));
    const UserFolders folders = user_folders();
    EXPECT_EQ(folders.data, c.folders.data);
    EXPECT_EQ(folders.config, c.folders.config);
    EXPECT_EQ(folders.cache, c.folders.cache);
    // On Linux the roaming data folder is expected to equal the data folder in every case.
    EXPECT_EQ(roaming_data_folder(), c.folders.data);
  }
}

TEST(UserFolderSettings, RelativeXdgValuesAreDroppedAbsoluteOnesKept) {
  const struct {
    const char* name;
    const char* value;
    std::optional<std::string> after;
  } cases[] = {
      {"XDG_DATA_HOME", "reldata", std::nullopt},
      {"XDG_CONFIG_HOME", "./config", std::nullopt},
      {"XDG_CACHE_HOME", "", std::nullopt},
      {"XDG_STATE_HOME", "/home/ada/.local/state", "/home/ada/.local/state"},
      {"XDG_RUNTIME_DIR", "run/user/1000", std::nullopt},
      {"XDG_DATA_DIRS", "share:/usr/local/share::/usr/share/:../share",
       "/usr/local/share:/usr/share/"},
      {"XDG_CONFIG_DIRS", "etc/xdg:xdg", std::nullopt},
  };
  // Saved before any setenv below, so the destructor restores all seven variables.
  const SavedVariables saved{"XDG_DATA_HOME",  "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_DIRS",
                             "XDG_CONFIG_DIRS"};
  // Stops the test if setenv fails, because the checks would then read values this test never set.
  for (const auto& c : cases) ASSERT_EQ(::setenv(c.name, c.value, 1), 0);
  // Works on the process environment itself, so the results are read back with getenv.
  ignore_relative_folder_settings();
  // For XDG_DATA_DIRS, the relative "share" and "../share" and the empty entry are dropped,
  // leaving "/usr/local/share:/usr/share/". XDG_CONFIG_DIRS has no absolute entry, so the variable
  // is removed altogether.
  for (const auto& c : cases) EXPECT_EQ(variable(c.name), c.after) << c.name << "=" << c.value;
}

}  // namespace
}  // namespace tavlora::os
