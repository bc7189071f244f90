#include "api/cookie_jar.h"

namespace tavlora::api {

// The provider runs on the client's network thread, where an exception would
// end the program: a failure poisons the jar and stays here.
void CookieJar::store_response_cookies(std::span<const std::string> set_cookie_values,
                                       const net::Url& url) {
  try {
    with_store([&](CookieStore& store) {
      if (store.store_response_cookies(set_cookie_values, url, utc_now()))
        changes_.fetch_add(1, std::memory_order_release);
    });
  } catch (const std::exception&) {
  }
}

std::optional<std::string> CookieJar::cookie_header(const net::Url& url) {
  std::optional<std::string> header;
  try {
    with_store([&](CookieStore& store) { header = store.cookie_header(url, utc_now()); });
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return header;
}

std::optional<std::string> CookieJar::find_csrf_token(const net::Url& url) {
  std::optional<std::string> token;
  with_store([&](CookieStore& store) { token = store.find_csrf_token(url, utc_now()); });
  return token;
}

}  // namespace tavlora::api
