// One e2e case: a private home, display and session bus, the report server,
// and the test program started in them. Everything it started is ended when
// it goes out of scope.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "desktop_session.h"
#include "page_server.h"
#include "report_server.h"
#include "x_screen.h"

namespace tavlora::e2e {

// Generous: parallel cases share a busy machine, and WebKit starts slowly
// under software rendering.
inline constexpr std::chrono::seconds kPageTimeout{45};

struct AppOutcome {
  ExitStatus status;
  std::string standard_error;
};

class AppCase {
 public:
  AppCase();
  // Ends the program and fails the case if a sanitizer reported in it.
  ~AppCase();
  AppCase(const AppCase&) = delete;
  AppCase& operator=(const AppCase&) = delete;

  // Puts a window manager on the case's display; before launch.
  void start_window_manager();
  // Starts the test program, telling it the report server's address;
  // `overrides` replace or add "NAME=value" entries of its environment.
  void launch(const std::vector<std::string>& overrides = {});
  // The report of the page with this role; fails the case with what the
  // server saw when none comes in time.
  nlohmann::json report(const std::string& role,
                        std::chrono::milliseconds timeout = kPageTimeout);
  // Waits for the program to end by itself.
  std::optional<AppOutcome> wait_for_exit(std::chrono::milliseconds timeout);
  // Ends the program (if it still runs) and returns what it left.
  AppOutcome stop();

  ReportServer& server() { return server_; }
  const PrivateHome& home() const { return home_; }
  XTools x_tools() const;
  int app_pid() const { return app_ ? app_->pid() : -1; }

 private:
  std::string standard_error() const;

  PrivateHome home_;
  VirtualDisplay display_;
  SessionBus bus_;
  ReportServer server_;
  std::optional<WindowManager> window_manager_;
  std::optional<ChildProcess> app_;
};

}  // namespace tavlora::e2e
