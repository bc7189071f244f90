/*
 * Builds each case's private session in member order: the home first, then a virtual display and a
 * session bus started in it, then the report server serving the site directory. launch adds the
 * report server's address to the session environment and spawns the test program, with its output
 * kept in the home. report waits on the server and, when nothing arrives, throws with the
 * program's state, the request lines and its standard error. The destructor stops the program and
 * turns any sanitizer report in its standard error into a case failure.
 */
#include "app_case.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavlora::e2e {
namespace {

// Turns a failed start into an exception, so a constructor or launch whose helper cannot start
// fails the case instead of holding an empty value.
template <class T>
T started(Expected<T, std::string> value) {
  if (!value) throw std::runtime_error(value.error());
  return std::move(*value);
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "  " + line + "\n";
  return text;
}

}  // namespace

AppCase::AppCase()
    : display_(started(VirtualDisplay::start(home_))),
      bus_(started(SessionBus::start(home_))),
      server_(TAVLORA_E2E_SITE_DIR) {}

AppCase::~AppCase() {
  // A case that never launched has nothing to stop or read.
  if (!app_) return;
  app_->stop();  // nothing more if the case has stopped it
  const auto text = standard_error();
  // Only the first matching report adds a failure, and the whole standard error goes with it.
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error: "}) {
    if (text.find(report) != std::string::npos) {
      ADD_FAILURE() << "the program's sanitizers reported:\n" << text;
      return;
    }
  }
}

void AppCase::start_window_manager() {
  window_manager_.emplace(started(WindowManager::start(home_, display_)));
}

void AppCase::launch(const std::vector<std::string>& overrides) {
  auto env = session_environment(home_, display_, bus_);
  env.push_back(std::string(kServerVariable) + "=" + server_.url(""));
  for (const auto& entry : overrides) {
    // The name keeps its '=', so "HOME=x" removes "HOME=..." but not "HOMEDIR=..."; an entry
    // without '=' gives npos + 1, which is 0, and the empty name then matches every entry.
    const auto name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
    env.push_back(entry);
  }
  app_.emplace(started(ChildProcess::spawn(
      {{TAVLORA_E2E_APP}, env, home_.path("app.out"), home_.path("app.err")})));
}

nlohmann::json AppCase::report(const std::string& role, std::chrono::milliseconds timeout) {
  if (auto report = server_.wait_for_report(role, timeout)) return *report;
  std::string running = "still running";
  if (app_) {
    // A zero timeout only polls, so a program that still runs leaves the text "still running".
    if (auto status = app_->wait_for_exit(std::chrono::milliseconds(0))) {
      running = "exited with " + (status->code ? std::to_string(*status->code)
                                               : "signal " + std::to_string(status->signal));
    }
  }
  throw std::runtime_error("no report from the " + role + " page; the app is " + running +
                           "\nrequests:\n" + join_lines(server_.request_lines()) +
                           "stderr:\n" + standard_error());
}

std::optional<AppOutcome> AppCase::wait_for_exit(std::chrono::milliseconds timeout) {
  // Needs a prior launch, as app_ is read here without a check.
  auto status = app_->wait_for_exit(timeout);
  if (!status) return std::nullopt;
  return AppOutcome{*status, standard_error()};
}

AppOutcome AppCase::stop() { return {app_->stop(), standard_error()}; }

XTools AppCase::x_tools() const {
  return {session_environment(home_, display_, bus_), home_.root()};
}

std::string AppCase::standard_error() const { return read_file(home_.path("app.err")); }

}  // namespace tavlora::e2e
