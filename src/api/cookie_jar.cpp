#include "api/cookie_jar.h"

namespace tavlora::api {

void CookieJar::store_response_cookies(std::span<const std::string> set_cookie_values,
                                       const net::Url& url) {
  with_store([&](CookieStore& store) {
    store.store_response_cookies(set_cookie_values, url, utc_now());
  });
}

std::optional<std::string> CookieJar::cookie_header(const net::Url& url) {
  std::optional<std::string> header;
  with_store([&](CookieStore& store) { header = store.cookie_header(url, utc_now()); });
  return header;
}

std::optional<std::string> CookieJar::find_csrf_token(const net::Url& url) {
  std::optional<std::string> token;
  with_store([&](CookieStore& store) { token = store.find_csrf_token(url, utc_now()); });
  return token;
}

}  // namespace tavlora::api
