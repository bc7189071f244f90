// An app of the host's core on the stand-in backend, with the windows
// "main" and "other", and a page as its front end; and the bridge's calls
// made as the page makes them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/app_builder.h"
#include "stand_in_backend.h"

namespace tavlora::host::testing {

// One line of a bridge response: the call's index and its answer (0 a
// value, 1 an error, 2 the ticket of an answer held apart).
struct AnswerLine {
  std::size_t index;
  int kind;
  std::string text;
  bool operator==(const AnswerLine&) const = default;
};
std::vector<AnswerLine> answer_lines(const Response& response);

class CoreApp {
 public:
  CoreApp();

  StandInBackend& backend() { return *backend_; }
  AppBuilder& builder() { return builder_; }
  // The page's files, by path.
  std::map<std::string, std::string>& files() { return *files_; }

  // What the app is built from: its windows and its page files.
  Context context() const;
  // Builds the app and runs it: `body` runs once its windows are there, as
  // its setup hook, and the loop ends when it returns.
  Result<void> run(std::function<void(App&)> body);

  // The calls `keys`, with their arguments (JSON texts) in the body, from
  // the page in web view `label`, as it sends them.
  Request calls(const std::vector<std::string>& keys, const std::vector<std::string>& args,
                std::string label = "main") const;
  // The page's fetch of an answer held apart.
  Request fetch(const std::string& ticket, std::string label = "main") const;

 private:
  StandInBackend* backend_;  // the app's
  AppBuilder builder_;
  std::shared_ptr<std::map<std::string, std::string>> files_;
};

}  // namespace tavlora::host::testing
