// A Set-Cookie header value as the jar reads it, and the text it writes back
// (the "raw_cookie" of the cookie file).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "api/cookie_time.h"

namespace tavlora::api {

enum class SameSite { strict, lax, none };

struct ParsedSetCookie {
  std::string name;  // never empty
  std::string value;
  std::optional<UtcInstant> expires;
  std::optional<std::int64_t> max_age;  // seconds; a negative one reads as 0
  std::optional<std::string> domain;    // as received, a leading dot kept
  std::optional<std::string> path;      // as received, possibly empty
  bool secure = false;
  bool http_only = false;
  std::optional<SameSite> same_site;
  bool partitioned = false;

  friend bool operator==(const ParsedSetCookie&, const ParsedSetCookie&) = default;
};

// None when the first piece has no "=" or the name is empty; attributes that
// don't read are ignored.
std::optional<ParsedSetCookie> parse_set_cookie(std::string_view text);

// Attributes in a fixed order; "; Secure" also for SameSite=None and
// Partitioned; Domain without one leading dot; Expires as IMF-fixdate.
void append_set_cookie_text(std::string& out, const ParsedSetCookie& cookie);

}  // namespace tavlora::api
