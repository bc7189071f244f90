#include "api/http_method.h"

#include "net/http_field_rules.h"

namespace tavlora::api {

Result<HttpMethod> parse_http_method(std::string_view text) {
  if (!net::is_token(text)) return unexpected(std::string("invalid HTTP method"));
  // Only the exact upper-case names are the safe standard methods.
  const bool safe = text == "GET" || text == "HEAD" || text == "OPTIONS" || text == "TRACE";
  return HttpMethod{std::string(text), !safe};
}

}  // namespace tavlora::api
