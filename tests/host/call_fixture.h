// A call whose answer the test can read.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/invoke.h"

namespace tavlora::host {

// ok is true for a resolve and false for a reject; json holds the answer's JSON text.
struct Answer {
  bool ok = false;
  std::string json;
};

struct CallFixture {
  // Shared with the resolver's lambda, so an answer given through any copy of the Invoke lands
  // where the fixture reads it. It stays empty until the call is answered.
  std::shared_ptr<std::optional<Answer>> answer = std::make_shared<std::optional<Answer>>();

  Invoke call(std::string command, InvokePayload payload) {
    Invoke invoke;
    invoke.command = std::move(command);
    invoke.payload = std::move(payload);
    invoke.window_label = invoke.webview_label = "main";
    invoke.resolver = Resolver([answer = answer](bool ok, std::string json) {
      *answer = Answer{ok, std::move(json)};
    });
    return invoke;
  }
  // The rejection's text, or "<resolved ...>" / "<unanswered>".
  std::string error() const {
    if (!*answer) return "<unanswered>";
    if ((*answer)->ok) return "<resolved " + (*answer)->json + ">";
    // A rejection's text is parsed as a JSON string; this throws if the rejection is not a string.
    return nlohmann::json::parse((*answer)->json).get<std::string>();
  }
};

}  // namespace tavlora::host
