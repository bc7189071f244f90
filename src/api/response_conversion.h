// Turning the main response into the ApiResponse the page receives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/query_pairs.h"
#include "net/http_response.h"

namespace tavlora::api {

struct ApiResponse {
  std::uint16_t status = 0;
  TextPairs headers;
  std::string data;  // compact JSON text: the parsed body, {"raw":...} or the binary marker
};

// The first Content-Type value when all its bytes are TAB or 0x20-0x7E;
// otherwise, or when there is none, the empty text.
std::string content_type_text(const net::HeaderMap& headers);

// The name in lower case; the value, or "" when it holds a byte other than
// TAB or 0x20-0x7E.
std::pair<std::string, std::string> response_header_pair(std::string_view name,
                                                          std::string_view value);

// One pair per value, names in order of first appearance, nothing dropped.
TextPairs collect_response_headers(const net::HeaderMap& headers);

// The compact JSON text of `data`: the body's own value written afresh when
// the body is a JSON text; {"raw":text} when it is labelled JSON (or
// unlabelled and starts with "{" or "["); otherwise
// {"__desktopBinary":true,"base64":...,"contentType":...}. Never fails.
std::string convert_response_body(std::string_view body, std::string_view content_type);

// {"status":...,"headers":[[name,value],...],"data":...}, compact.
std::string serialize_api_response(const ApiResponse& response);

}  // namespace tavlora::api
