#include "api/response_conversion.h"

#include <algorithm>

#include "support/ascii_case.h"
#include "support/base64.h"
#include "support/json.h"
#include "support/utf8.h"

namespace tavlora::api {

namespace {

bool is_header_text(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](unsigned char c) {
    return c == '\t' || (c >= 0x20 && c <= 0x7E);
  });
}

bool labelled_json(std::string_view content_type) {
  std::string lower(content_type);
  std::transform(lower.begin(), lower.end(), lower.begin(), ascii_lower);
  return lower.find("json") != std::string::npos;
}

}  // namespace

std::string content_type_text(const net::HeaderMap& headers) {
  const auto* values = headers.find("content-type");
  if (!values || values->empty() || !is_header_text(values->front())) return {};
  return values->front();
}

std::pair<std::string, std::string> response_header_pair(std::string_view name,
                                                          std::string_view value) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), ascii_lower);
  return {std::move(lower), is_header_text(value) ? std::string(value) : std::string()};
}

TextPairs collect_response_headers(const net::HeaderMap& headers) {
  TextPairs pairs;
  for (const auto& entry : headers.entries())
    for (const auto& value : entry.values) pairs.push_back(response_header_pair(entry.name, value));
  return pairs;
}

nlohmann::json convert_response_body(std::string_view body, std::string_view content_type) {
  if (auto parsed = parse_json_strict(body)) return std::move(*parsed);
  const bool raw = labelled_json(content_type) ||
                   (content_type.empty() && !body.empty() && (body[0] == '{' || body[0] == '['));
  if (raw) return nlohmann::json::object({{"raw", decode_utf8_lossy(body)}});
  return nlohmann::json::object({{"__desktopBinary", true},
                                 {"base64", base64_encode(body)},
                                 {"contentType", std::string(content_type)}});
}

std::string serialize_api_response(const ApiResponse& response) {
  std::string out = "{\"status\":";
  out += std::to_string(response.status);
  out += ",\"headers\":[";
  for (std::size_t i = 0; i < response.headers.size(); ++i) {
    if (i > 0) out += ',';
    out += '[';
    append_json_string(out, response.headers[i].first);
    out += ',';
    append_json_string(out, response.headers[i].second);
    out += ']';
  }
  out += "],\"data\":";
  append_json(out, response.data);
  out += '}';
  return out;
}

}  // namespace tavlora::api
