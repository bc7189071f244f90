// A logging facade with levels and targets. Records go to the one logger the
// program installs; with none installed (the default) nothing is written.
#pragma once

#include <functional>
#include <string_view>

namespace tavlora::host {

enum class LogLevel { error = 1, warn, info, debug, trace };

struct LogRecord {
  LogLevel level;
  std::string_view target;  // the module that logs, "app_lib::windows_icon"
  std::string_view message;
};

using Logger = std::function<void(const LogRecord&)>;

// Replaces the logger; an empty one removes it. Records above `max_level`
// are dropped before they are formatted.
void set_logger(Logger logger, LogLevel max_level = LogLevel::trace);
bool log_enabled(LogLevel level);
void log(LogLevel level, std::string_view target, std::string_view message);

}  // namespace tavlora::host
