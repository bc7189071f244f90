/*
 * Holds the jar's cookies in a map keyed by domain key, path and name. Set-Cookie values pass a
 * UTF-8 check and parsing; store then settles domain, path and expiry, adds, replaces or expires
 * an entry, and reports whether a persistent cookie changed. Lookups go through visit_applying,
 * whose filters cookie_header and find_csrf_token share.
 */
#include "api/cookie_store.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/utf8.h"

namespace tavlora::api {
namespace {

constexpr std::string_view kCsrfCookieName = "csrftoken";

// Any scheme beginning with "http", https included; for other schemes an HttpOnly cookie is
// neither stored nor sent.
bool scheme_is_http_like(const net::Url& url) { return url.scheme().starts_with("http"); }

bool host_is_ip(const net::Url& url) {
  return url.host_kind() == net::HostKind::ipv4 || url.host_kind() == net::HostKind::ipv6;
}

std::optional<std::string_view> request_host(const net::Url& url) {
  auto host = url.host();
  if (!host || host->empty()) return std::nullopt;
  return host;
}

CookieStore::Key key_of(const StoredCookie& cookie) {
  return {cookie.domain.key(), cookie.path.text, cookie.raw_cookie.name};
}

bool is_control_byte(char byte) {
  const auto c = static_cast<unsigned char>(byte);
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

bool has_control_byte(std::string_view text) {
  // Eight bytes at a time (a header of many cookies is long): a word with a
  // byte below 0x20 or a 0x7F is looked at byte by byte, since TAB is allowed.
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  // Nonzero exactly when some byte of `w` is below `n`, for `n` up to 0x80; it does not tell which
  // byte, hence the rescan below.
  auto has_byte_below = [&](std::uint64_t w, std::uint64_t n) {
    return ((w - kOnes * n) & ~w & kHighs) != 0;
  };
  auto has_zero_byte = [&](std::uint64_t w) { return ((w - kOnes) & ~w & kHighs) != 0; };
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    // XOR with 0x7F in every byte turns a DEL byte into zero. A TAB trips the first test, so its
    // word is rescanned and then passes.
    if (!has_byte_below(word, 0x20) && !has_zero_byte(word ^ (kOnes * 0x7F))) continue;
    for (std::size_t k = i; k < i + 8; ++k) {
      if (is_control_byte(text[k])) return true;
    }
  }
  for (; i < text.size(); ++i) {
    if (is_control_byte(text[i])) return true;
  }
  return false;
}

}  // namespace

// Example: host "a.example.com" matches "example.com"; "badexample.com" fails the dot test; an IP
// host matches only itself.
bool domain_matches(std::string_view host, std::string_view domain, bool host_is_ip) {
  if (host == domain) return true;
  return !host_is_ip && host.size() > domain.size() && host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == '.';
}

// Example: "/a/b/c" gives "/a/b"; "/a", "/" and a path without a leading slash give "/".
std::string default_cookie_path(std::string_view url_path) {
  if (!url_path.starts_with('/')) return "/";
  std::size_t last = url_path.rfind('/');
  if (last == 0) return "/";
  return std::string(url_path.substr(0, last));
}

bool path_matches(std::string_view cookie_path, std::string_view request_path) {
  // If the strings differ, a prefix match leaves the request path longer, so the index below is in
  // range. Example: "/docs" matches "/docs/x" but not "/docsx".
  if (cookie_path == request_path) return true;
  return request_path.starts_with(cookie_path) &&
         (cookie_path.ends_with('/') || request_path[cookie_path.size()] == '/');
}

bool is_secure_url(const net::Url& url) {
  if (url.scheme() == "https") return true;
  auto host = url.host();
  if (!host) return false;
  switch (url.host_kind()) {
    case net::HostKind::domain: return *host == "localhost";
    case net::HostKind::ipv4: return host->starts_with("127.");
    case net::HostKind::ipv6: return *host == "[::1]";
    default: return false;
  }
}

bool CookieStore::store_response_cookies(std::span<const std::string> set_cookie_values,
                                         const net::Url& url, UtcInstant now) {
  bool changed = false;
  for (const std::string& text : set_cookie_values) {
    if (!is_valid_utf8(text)) continue;
    if (auto parsed = parse_set_cookie(text)) changed |= store(std::move(*parsed), url, now);
  }
  return changed;
}

bool CookieStore::store(ParsedSetCookie parsed, const net::Url& url, UtcInstant now) {
  auto host = request_host(url);
  if (!host) return false;
  bool http_like = scheme_is_http_like(url);
  if (parsed.http_only && !http_like) return false;

  StoredCookie cookie;
  cookie.domain = {CookieDomain::Kind::host_only, std::string(*host)};
  if (parsed.domain) {
    std::string_view domain = *parsed.domain;
    // A leading dot is dropped; an empty Domain, or one whose ASCII form is empty, leaves the
    // cookie host-only.
    if (domain.starts_with('.')) domain.remove_prefix(1);
    if (!domain.empty()) {
      auto ascii = net::parse_host(domain);
      if (!ascii) return false;
      if (!ascii->empty()) {
        // A Domain the request host does not match rejects the cookie outright.
        if (!domain_matches(*host, *ascii, host_is_ip(url))) return false;
        cookie.domain = {CookieDomain::Kind::suffix, std::move(*ascii)};
      }
    }
  }

  if (parsed.path && parsed.path->starts_with('/')) {
    cookie.path = {*parsed.path, true};
  } else {
    cookie.path = {default_cookie_path(url.path()), false};
  }

  if (parsed.max_age) {
    if (*parsed.max_age == 0) {
      cookie.expires = kUnixEpoch;
    } else {
      // Compare in seconds first: now + max_age may not fit.
      auto room = std::chrono::duration_cast<std::chrono::seconds>(kLatestCookieExpiry - now);
      // Example: a Max-Age of 10^12 exceeds the seconds left before kLatestCookieExpiry and is
      // clamped to it.
      cookie.expires = *parsed.max_age >= room.count()
                           ? kLatestCookieExpiry
                           : now + std::chrono::seconds{*parsed.max_age};
    }
  } else if (parsed.expires) {
    cookie.expires = *parsed.expires;
  }
  cookie.raw_cookie = std::move(parsed);

  Key key = key_of(cookie);
  auto held = cookies_.find(key);
  // An expired entry counts as absent: its HttpOnly flag no longer guards it.
  bool held_live = held != cookies_.end() && !held->second.expired_at(now);
  if (held_live && held->second.raw_cookie.http_only && !http_like) return false;
  if (cookie.expired_at(now)) {
    // How a server deletes a cookie.
    if (!held_live) return false;
    // The entry stays, expiring at the epoch so lookups skip it; only a persistent one was in the
    // file.
    const bool was_persistent = held->second.expires.has_value();
    held->second.expires = kUnixEpoch;
    return was_persistent;
  }
  // Session cookies never reach the file: changing one changes nothing there.
  const bool changed = held == cookies_.end()
                           ? cookie.expires.has_value()
                           : held->second != cookie &&
                                 (cookie.expires.has_value() || held->second.expires.has_value());
  cookies_.insert_or_assign(held, std::move(key), std::move(cookie));
  return changed;
}

// Applies no rule: a loaded cookie replaces any entry with its key.
void CookieStore::insert(StoredCookie cookie) {
  Key key = key_of(cookie);
  cookies_.insert_or_assign(std::move(key), std::move(cookie));
}

template <class Visit>
void CookieStore::visit_applying(const net::Url& url, UtcInstant now, Visit&& visit) const {
  auto host = request_host(url);
  if (!host) return;
  bool ip = host_is_ip(url);
  bool secure = is_secure_url(url);
  bool http_like = scheme_is_http_like(url);
  std::string_view path = url.path();

  // The host and, for a domain name, each of its parent domains: the only
  // domain keys that can match.
  std::string_view domain = *host;
  // Example: host "a.b.example.com" looks up "a.b.example.com", "b.example.com", "example.com",
  // then "com"; an IP host looks up only itself. Visits run from the most specific domain out,
  // each domain in key order.
  while (true) {
    auto [first, last] = cookies_.equal_range(domain);
    for (auto it = first; it != last; ++it) {
      const StoredCookie& cookie = it->second;
      using Kind = CookieDomain::Kind;
      bool domain_ok = cookie.domain.kind == Kind::suffix ||
                       (cookie.domain.kind == Kind::host_only && domain == *host);
      if (domain_ok && !cookie.expired_at(now) && path_matches(cookie.path.text, path) &&
          (!cookie.raw_cookie.secure || secure) && (!cookie.raw_cookie.http_only || http_like)) {
        if (!visit(cookie)) return;
      }
    }
    std::size_t dot = domain.find('.');
    if (ip || dot == std::string_view::npos) return;
    domain.remove_prefix(dot + 1);
  }
}

std::optional<std::string> CookieStore::cookie_header(const net::Url& url, UtcInstant now) const {
  // Sized first: the header is built in one allocation.
  std::vector<const ParsedSetCookie*> applying;
  std::size_t size = 0;
  visit_applying(url, now, [&](const StoredCookie& cookie) {
    applying.push_back(&cookie.raw_cookie);
    // Name, value, "=" and "; " per cookie: two bytes more than needed, as the first cookie has no
    // separator.
    size += cookie.raw_cookie.name.size() + cookie.raw_cookie.value.size() + 3;
    return true;
  });
  if (applying.empty()) return std::nullopt;
  std::string header;
  header.reserve(size);
  for (const ParsedSetCookie* cookie : applying) {
    if (!header.empty()) header.append("; ");
    header.append(cookie->name).append(1, '=').append(cookie->value);
  }
  // A control byte anywhere drops the whole header, not just one cookie.
  if (has_control_byte(header)) return std::nullopt;
  return header;
}

std::optional<std::string> CookieStore::find_csrf_token(const net::Url& url, UtcInstant now) const {
  std::optional<std::string> token;
  visit_applying(url, now, [&](const StoredCookie& cookie) {
    // True moves on; false stops at the first match in visit order.
    if (cookie.raw_cookie.name != kCsrfCookieName) return true;
    token = cookie.raw_cookie.value;
    return false;
  });
  return token;
}

}  // namespace tavlora::api
