// One call of the page through the bridge, as the host hands it to a plugin
// or to the application's command handler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/authority/resolved_command.h"

namespace tavlora::host {

// The page's arguments: a JSON object, or the raw bytes of an ArrayBuffer
// or Uint8Array.
using InvokeBytes = std::vector<std::uint8_t>;
using InvokePayload = std::variant<nlohmann::json, InvokeBytes>;

// Answers a call exactly once, from any thread. Move-only; answering a
// second time does nothing.
class Resolver {
 public:
  // `ok` tells a value from an error; the body is JSON text either way.
  using Sink = std::function<void(bool ok, std::string json_text)>;

  Resolver() = default;
  explicit Resolver(Sink sink) : sink_(std::make_unique<Sink>(std::move(sink))) {}
  Resolver(Resolver&&) noexcept = default;
  Resolver& operator=(Resolver&&) noexcept = default;

  void resolve(std::string json_text) { answer(true, std::move(json_text)); }
  void resolve(const nlohmann::json& value) { answer(true, json_text(value)); }
  void reject(std::string_view message) { answer(false, json_text(nlohmann::json(message))); }

 private:
  // Texts from outside (a key, a file name) need not be UTF-8; a bad byte
  // must not keep the call from its answer.
  static std::string json_text(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  void answer(bool ok, std::string body) {
    if (!sink_) return;
    auto sink = std::move(sink_);
    (*sink)(ok, std::move(body));
  }

  std::unique_ptr<Sink> sink_;
};

struct Invoke {
  std::string command;  // the whole key for the app's commands, the bare name for a plugin's
  InvokePayload payload;
  std::string window_label;
  std::string webview_label;
  // The rows of the access table that admitted a plugin command: through
  // them it takes its scopes (App::scopes).
  std::vector<ResolvedCommand> admitted_by;
  Resolver resolver;
};

}  // namespace tavlora::host
