// The XDG variables after the process has dropped what is relative in them:
// relative and empty values go, so that the defaults under HOME apply;
// absolute ones stay as they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "host/xdg_paths.h"

namespace tavlora::host {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(XdgPaths, RelativeValuesAreDroppedAbsoluteOnesKept) {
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
      {"XDG_DATA_DIRS", "share:/usr/local/share::/usr/share/:../share", "/usr/local/share:/usr/share/"},
      {"XDG_CONFIG_DIRS", "etc/xdg:xdg", std::nullopt},
  };
  for (const auto& c : cases) ASSERT_EQ(::setenv(c.name, c.value, 1), 0);
  ignore_relative_xdg_paths();
  for (const auto& c : cases) EXPECT_EQ(variable(c.name), c.after) << c.name << "=" << c.value;
}

}  // namespace
}  // namespace tavlora::host
