// What the HTTP client asks of a cookie jar.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "net/url.h"

namespace tavlora::net {

// The cookie jar as the client sees it. Called on the network thread for
// every hop of every request, redirects included.
class CookieProvider {
 public:
  virtual ~CookieProvider() = default;
  // Called only for a response that carries Set-Cookie fields; `url` is the
  // URL of the request it answers.
  virtual void store_response_cookies(std::span<const std::string> set_cookie_values,
                                      const Url& url) = 0;
  virtual std::optional<std::string> cookie_header(const Url& url) = 0;
};

}  // namespace tavlora::net
