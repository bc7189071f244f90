// The logging facade: nothing without a logger, records by level with one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/log.h"

namespace tavlora::host {
namespace {

// Before set_logger, log_enabled is false and log does nothing. With the threshold at warn, warn
// passes and info is filtered out; set_logger({}) removes the logger, so the later error is
// dropped as well.
TEST(Log, WritesNothingWithoutALoggerAndFiltersByLevelWithOne) {
  EXPECT_FALSE(log_enabled(LogLevel::error));
  log(LogLevel::warn, "app_lib::windows_icon", "dropped");  // no logger: no effect

  std::vector<std::string> seen;
  set_logger(
      [&](const LogRecord& record) {
        // The level is printed as its integer, so the expected "2" is how warn shows up here.
        seen.push_back(std::to_string(static_cast<int>(record.level)) + " " +
                       std::string(record.target) + ": " + std::string(record.message));
      },
      LogLevel::warn);
  EXPECT_TRUE(log_enabled(LogLevel::warn));
  EXPECT_FALSE(log_enabled(LogLevel::info));
  log(LogLevel::warn, "app_lib::windows_icon", "failed to set taskbar icon: gone");
  log(LogLevel::info, "app_lib::windows_icon", "too detailed");
  set_logger({});
  log(LogLevel::error, "t", "after removal");

  EXPECT_EQ(seen, std::vector<std::string>{"2 app_lib::windows_icon: failed to set taskbar icon: gone"});
}

}  // namespace
}  // namespace tavlora::host
