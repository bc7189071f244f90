// Any response body under any Content-Type becomes the page's data, a strict
// JSON text, and the answer written around it is one too. The first line of
// the input is the Content-Type field's value, read as api_request reads it.
#include <cstdint>
#include <string>
#include <string_view>

#include "api/response_conversion.h"
#include "support/json.h"

using namespace tavlora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t line_end = input.find('\n');
  net::HeaderMap fields;
  fields.append("Content-Type", std::string(input.substr(0, line_end)));
  std::string_view body = line_end == std::string_view::npos ? "" : input.substr(line_end + 1);
  const std::string content_type = api::content_type_text(fields);
  api::ApiResponse response;
  response.status = 200;
  response.headers = api::collect_response_headers(fields);
  response.data = api::convert_response_body(body, content_type);
  if (!parse_json_strict(response.data)) __builtin_trap();
  if (!parse_json_strict(api::serialize_api_response(response))) __builtin_trap();
  return 0;
}
