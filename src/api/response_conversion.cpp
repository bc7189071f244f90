/*
 * Turns a received response into the compact JSON the page gets. Header names are lower-cased and
 * non-text values blanked. The body becomes its parsed JSON, a {"raw":...} string, or a base64
 * binary marker. serialize_api_response then splices the already encoded data text in without
 * parsing it again.
 */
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
    // Only TAB or printable ASCII passes; any other byte, UTF-8 included, fails the whole value.
    return c == '\t' || (c >= 0x20 && c <= 0x7E);
  });
}

bool labelled_json(std::string_view content_type) {
  std::string lower(content_type);
  std::transform(lower.begin(), lower.end(), lower.begin(), ascii_lower);
  // A content type containing "json" anywhere, in any case, counts, e.g.
  // "application/problem+json".
  return lower.find("json") != std::string::npos;
}

void append_converted_body(std::string& out, std::string_view body, std::string_view content_type) {
  // When the strict JSON rewrite succeeds, its output is the data and the labels are not
  // consulted.
  if (rewrite_json_strict(out, body)) return;
  const bool raw = labelled_json(content_type) ||
                   (content_type.empty() && !body.empty() && (body[0] == '{' || body[0] == '['));
  if (raw) {
    out += "{\"raw\":";
    // Most bodies that fail to parse are still UTF-8: no decoded copy then.
    if (is_valid_utf8(body)) {
      append_json_string(out, body);
    } else {
      // Bytes that are not valid UTF-8 go through the lossy decode instead of being written
      // directly.
      append_json_string(out, decode_utf8_lossy(body));
    }
    out += '}';
    return;
  }
  // Base64 needs no escapes: it goes straight between the quotes.
  out += "{\"__desktopBinary\":true,\"base64\":\"";
  append_base64(out, body);
  out += "\",\"contentType\":";
  append_json_string(out, content_type);
  out += '}';
}

}  // namespace

std::string content_type_text(const net::HeaderMap& headers) {
  const auto* values = headers.find("content-type");
  // Only the first value counts; a value with any other byte gives "" rather than part of its
  // text.
  if (!values || values->empty() || !is_header_text(values->front())) return {};
  return values->front();
}

std::pair<std::string, std::string> response_header_pair(std::string_view name,
                                                          std::string_view value) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), ascii_lower);
  // The value is blanked, not dropped, so there is still exactly one pair per value.
  return {std::move(lower), is_header_text(value) ? std::string(value) : std::string()};
}

TextPairs collect_response_headers(const net::HeaderMap& headers) {
  TextPairs pairs;
  for (const auto& entry : headers.entries())
    for (const auto& value : entry.values) pairs.push_back(response_header_pair(entry.name, value));
  return pairs;
}

std::string convert_response_body(std::string_view body, std::string_view content_type) {
  std::string data;
  append_converted_body(data, body, content_type);
  return data;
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
  // The data is by far the largest part: the text grows once, for it.
  out.reserve(out.size() + response.data.size() + 1);
  // `data` is inserted verbatim, so it must already be JSON text, as convert_response_body
  // produces.
  out += response.data;
  out += '}';
  return out;
}

}  // namespace tavlora::api
