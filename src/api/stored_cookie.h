// One cookie in the jar and one element of the cookie file.
#pragma once

#include <optional>
#include <string>

#include "api/cookie_time.h"
#include "api/set_cookie.h"

namespace tavlora::api {

struct CookiePath {
  std::string text;
  bool from_attribute = false;  // false: the default path of the setting URL

  friend bool operator==(const CookiePath&, const CookiePath&) = default;
};

struct CookieDomain {
  // not_present and empty come only from a file; they apply to no URL.
  enum class Kind { host_only, suffix, not_present, empty };
  Kind kind = Kind::host_only;
  std::string text;  // the host or domain; empty for not_present and empty

  // The jar's key: the text, or "" for not_present and empty.
  const std::string& key() const { return text; }
  friend bool operator==(const CookieDomain&, const CookieDomain&) = default;
};

struct StoredCookie {
  ParsedSetCookie raw_cookie;
  CookiePath path;
  CookieDomain domain;
  std::optional<UtcInstant> expires;  // none: ends with the session

  bool expired_at(UtcInstant now) const { return expires && *expires <= now; }
  friend bool operator==(const StoredCookie&, const StoredCookie&) = default;
};

}  // namespace tavlora::api
