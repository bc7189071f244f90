#include "host/bridge/bridge_wire.h"

#include "host/assets/percent_decode.h"
#include "support/json.h"

namespace tavlora::host {
namespace {

const std::string invalid_batch = "invalid batch of calls";

// Each call's JSON text, one per line; a lone call's is the whole body, so
// that a page may send it formatted.
Result<std::vector<std::string_view>> split_call_bodies(std::string_view body, std::size_t calls) {
  if (calls == 1) return std::vector<std::string_view>{body};
  std::vector<std::string_view> bodies;
  bodies.reserve(calls);
  for (;;) {
    const auto newline = body.find('\n');
    bodies.push_back(body.substr(0, newline));
    if (newline == std::string_view::npos) break;
    body.remove_prefix(newline + 1);
  }
  if (bodies.size() != calls) return unexpected(invalid_batch);
  return bodies;
}

// A call's arguments, read strictly (at most 127 levels deep, so that no
// value can exhaust a stack further on); an empty text is an empty object.
Result<nlohmann::json> parse_call_arguments(std::string_view text) {
  if (text.empty()) return nlohmann::json::object();
  auto parsed = parse_json_strict(text);
  if (!parsed) return unexpected("invalid JSON in the call's arguments: " + parsed.error());
  return parsed;
}

}  // namespace

std::vector<std::string> decode_call_keys(std::string_view encoded_keys) {
  // The page encodes every "," inside a key, so each one here ends a key.
  std::vector<std::string> keys;
  for (;;) {
    const auto comma = encoded_keys.find(',');
    keys.push_back(percent_decode_path(encoded_keys.substr(0, comma)));
    if (comma == std::string_view::npos) return keys;
    encoded_keys.remove_prefix(comma + 1);
  }
}

std::vector<Result<InvokePayload>> call_payloads(std::string_view body, bool bytes,
                                                 std::size_t calls,
                                                 std::span<const std::size_t> indexes) {
  const auto bodies = split_call_bodies(body, calls);
  const auto payload_of = [&](std::size_t index) -> Result<InvokePayload> {
    // Raw bytes are the arguments of a call sent alone.
    if (bytes && calls == 1) return InvokePayload(InvokeBytes(body.begin(), body.end()));
    if (bytes || !bodies) return unexpected(invalid_batch);
    auto arguments = parse_call_arguments((*bodies)[index]);
    if (!arguments) return unexpected(std::move(arguments).error());
    return InvokePayload(std::move(*arguments));
  };
  std::vector<Result<InvokePayload>> payloads;
  payloads.reserve(indexes.size());
  for (const std::size_t index : indexes) payloads.push_back(payload_of(index));
  return payloads;
}

std::string answer_line_head(std::size_t index, bool ok) {
  return std::to_string(index) + (ok ? " 0 " : " 1 ");
}

std::string held_answer_line(std::size_t index, std::string_view ticket) {
  return std::to_string(index) + " 2 " + std::string(ticket) + "\n";
}

void keep_on_one_line(std::string& json) {
  for (auto at = json.find('\n'); at != std::string::npos; at = json.find('\n', at + 1))
    json[at] = ' ';
}

}  // namespace tavlora::host
