// The method of an api_request call, taken exactly as the page spelled it.
#pragma once

#include <string>
#include <string_view>

#include "support/expected.h"

namespace tavlora::api {

struct HttpMethod {
  std::string text;  // sent as is: "get" stays an extension method
  // Everything but GET, HEAD, OPTIONS and TRACE needs the CSRF handshake.
  bool state_changing = true;
};

// Fails with "invalid HTTP method" for an empty text or any non-token byte.
Result<HttpMethod> parse_http_method(std::string_view text);

}  // namespace tavlora::api
