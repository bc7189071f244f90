#include "api/cookie_jar.h"

namespace tavlora::api {

void CookieJar::store_response_cookies(std::span<const std::string>, const net::Url&) {}

std::optional<std::string> CookieJar::cookie_header(const net::Url&) { return std::nullopt; }

std::optional<std::string> CookieJar::find_csrf_token(const net::Url&) { return std::nullopt; }

}  // namespace tavlora::api
