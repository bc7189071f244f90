// The persistent cookie jar: the HTTP client's cookie provider and the source
// of the CSRF token. One mutex guards it; a holder that leaves through an
// exception marks it poisoned for good.
#pragma once

#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "net/http_client.h"
#include "net/url.h"

namespace tavlora::api {

class CookieJar final : public net::CookieProvider {
 public:
  void store_response_cookies(std::span<const std::string> set_cookie_values,
                              const net::Url& url) override;
  std::optional<std::string> cookie_header(const net::Url& url) override;
  // The CSRF look-up under the jar's mutex; a poisoned lock gives nullopt.
  std::optional<std::string> find_csrf_token(const net::Url& url);

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
};

}  // namespace tavlora::api
