/*
 * Keeps one process-wide logger and its maximum level behind a mutex, made on first use. Levels
 * compare by number: error is 1 and most severe, so a record passes when its level is at most
 * max_level.
 */
#include "host/log.h"

#include <mutex>

namespace tavlora::host {
namespace {

struct Installed {
  std::mutex lock;
  Logger logger;
  LogLevel max_level = LogLevel::trace;
};

Installed& installed() {
  static Installed one;
  return one;
}

}  // namespace

void set_logger(Logger logger, LogLevel max_level) {
  auto& one = installed();
  std::lock_guard guard(one.lock);
  one.logger = std::move(logger);
  one.max_level = max_level;
}

bool log_enabled(LogLevel level) {
  auto& one = installed();
  std::lock_guard guard(one.lock);
  return one.logger && level <= one.max_level;
}

void log(LogLevel level, std::string_view target, std::string_view message) {
  auto& one = installed();
  Logger logger;
  {
    std::lock_guard guard(one.lock);
    if (!one.logger || level > one.max_level) return;
    // The logger is copied under the lock and called after it is released, so a logger that logs
    // or calls set_logger does not deadlock.
    logger = one.logger;
  }
  logger(LogRecord{level, target, message});
}

}  // namespace tavlora::host
