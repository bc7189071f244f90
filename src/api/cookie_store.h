// The jar's cookies and its rules: storing a response's cookies, choosing the
// cookies for a URL. Not thread-safe; CookieJar puts it behind a mutex. Every
// rule takes "now" so that tests can pin the clock.
#pragma once

#include <compare>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "api/stored_cookie.h"
#include "net/url.h"

namespace tavlora::api {

// RFC 6265 5.1.3; `domain` in the URL parser's ASCII form.
bool domain_matches(std::string_view host, std::string_view domain, bool host_is_ip);
// RFC 6265 5.1.4.
std::string default_cookie_path(std::string_view url_path);
bool path_matches(std::string_view cookie_path, std::string_view request_path);
// https, or a loopback host: "localhost", 127.x.x.x, [::1].
bool is_secure_url(const net::Url& url);

class CookieStore {
 public:
  struct Key {
    std::string domain, path, name;
    auto operator<=>(const Key&) const = default;
  };
  // Keys sort by domain first, so one domain's cookies are one range; a bare
  // domain text finds that range without building a Key.
  struct KeyLess {
    using is_transparent = void;
    bool operator()(const Key& a, const Key& b) const { return a < b; }
    bool operator()(const Key& a, std::string_view domain) const { return a.domain < domain; }
    bool operator()(std::string_view domain, const Key& b) const { return domain < b.domain; }
  };
  using Map = std::map<Key, StoredCookie, KeyLess>;

  // Reads, checks and stores each value in order; a rejected one is skipped.
  // True when a cookie that has or had an expiry time changed: only those
  // reach the cookie file.
  bool store_response_cookies(std::span<const std::string> set_cookie_values,
                              const net::Url& url, UtcInstant now);
  // Adds or replaces under the cookie's three keys (loading the file).
  void insert(StoredCookie cookie);

  // "name=value; ..." of the cookies that apply, none when no cookie applies
  // or the text holds a control byte.
  std::optional<std::string> cookie_header(const net::Url& url, UtcInstant now) const;
  // The value of the first applying cookie named exactly "csrftoken".
  std::optional<std::string> find_csrf_token(const net::Url& url, UtcInstant now) const;

  const Map& cookies() const { return cookies_; }

 private:
  bool store(ParsedSetCookie parsed, const net::Url& url, UtcInstant now);
  // Calls `visit(cookie)` for each cookie that applies to `url` until it
  // returns false.
  template <class Visit>
  void visit_applying(const net::Url& url, UtcInstant now, Visit&& visit) const;

  Map cookies_;
};

}  // namespace tavlora::api
