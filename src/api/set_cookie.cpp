/*
 * Reads a Set-Cookie header value into a ParsedSetCookie and writes one back as text.
 * parse_set_cookie splits the value at each ';'. The first piece gives the name and value, and
 * every later piece goes to read_attribute, where a later valid value of a repeated attribute
 * replaces an earlier one. append_set_cookie_text writes attributes in its own fixed order, so the
 * text it writes need not match what was read.
 */
#include "api/set_cookie.h"

#include <charconv>
#include <limits>

#include "support/ascii_case.h"
#include "support/text.h"

namespace tavlora::api {
namespace {

// "-" and anything after it reads as 0; an empty or oversized number as the
// largest one; anything but digits is not a Max-Age.
std::optional<std::int64_t> parse_max_age(std::string_view text) {
  // Digits are still checked after the sign is stripped, so "-5" gives 0 but "-x" is not a
  // Max-Age.
  bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  std::int64_t seconds = 0;
  bool overflow = false;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Overflow is flagged before seconds*10+digit could pass the int64 maximum, and later
    // characters are still checked, so "99999999999999999999x" is rejected.
    if (seconds > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) overflow = true;
    if (!overflow) seconds = seconds * 10 + (c - '0');
  }
  if (negative) return 0;
  if (text.empty() || overflow) return std::numeric_limits<std::int64_t>::max();
  return seconds;
}

std::optional<SameSite> parse_same_site(std::string_view text) {
  if (equals_ignoring_ascii_case(text, "strict")) return SameSite::strict;
  if (equals_ignoring_ascii_case(text, "lax")) return SameSite::lax;
  if (equals_ignoring_ascii_case(text, "none")) return SameSite::none;
  return std::nullopt;
}

void read_attribute(ParsedSetCookie& cookie, std::string_view piece) {
  std::size_t eq = piece.find('=');
  std::string_view key = trim_white_space(piece.substr(0, eq));
  std::optional<std::string_view> value;
  if (eq != std::string_view::npos) value = trim_white_space(piece.substr(eq + 1));

  // The three flags need no value, so "Secure=no" still sets secure.
  if (equals_ignoring_ascii_case(key, "secure")) {
    cookie.secure = true;
  } else if (equals_ignoring_ascii_case(key, "httponly")) {
    cookie.http_only = true;
  } else if (equals_ignoring_ascii_case(key, "partitioned")) {
    cookie.partitioned = true;
  } else if (!value) {
    return;
  } else if (equals_ignoring_ascii_case(key, "path")) {
    cookie.path = std::string(*value);
  } else if (equals_ignoring_ascii_case(key, "domain")) {
    // An empty Domain keeps whatever an earlier Domain set.
    if (!value->empty()) cookie.domain = std::string(*value);
  } else if (equals_ignoring_ascii_case(key, "max-age")) {
    if (auto seconds = parse_max_age(*value)) cookie.max_age = seconds;
  } else if (equals_ignoring_ascii_case(key, "expires")) {
    if (auto instant = parse_cookie_date(*value)) cookie.expires = instant;
  } else if (equals_ignoring_ascii_case(key, "samesite")) {
    if (auto same_site = parse_same_site(*value)) cookie.same_site = same_site;
  }
}

std::string_view same_site_name(SameSite same_site) {
  switch (same_site) {
    case SameSite::strict: return "Strict";
    case SameSite::lax: return "Lax";
    case SameSite::none: return "None";
  }
  return "";
}

}  // namespace

std::optional<ParsedSetCookie> parse_set_cookie(std::string_view text) {
  std::size_t end = text.find(';');
  std::string_view first = text.substr(0, end);
  // Only the first "=" splits, so "a=b=c" gives name "a" and value "b=c".
  std::size_t eq = first.find('=');
  if (eq == std::string_view::npos) return std::nullopt;

  ParsedSetCookie cookie;
  cookie.name = trim_white_space(first.substr(0, eq));
  if (cookie.name.empty()) return std::nullopt;
  cookie.value = trim_white_space(first.substr(eq + 1));

  // Each pass reads from after the last ';' to the next one or to the end, so "a=b; Secure;
  // Path=/" passes " Secure", then " Path=/".
  while (end != std::string_view::npos) {
    std::size_t start = end + 1;
    end = text.find(';', start);
    read_attribute(cookie, text.substr(start, end == std::string_view::npos ? end : end - start));
  }
  return cookie;
}

void append_set_cookie_text(std::string& out, const ParsedSetCookie& cookie) {
  out += cookie.name;
  out += '=';
  out += cookie.value;
  if (cookie.http_only) out += "; HttpOnly";
  if (cookie.same_site) {
    out += "; SameSite=";
    out += same_site_name(*cookie.same_site);
  }
  if (cookie.partitioned) out += "; Partitioned";
  // A cookie read without Secure but with Partitioned or SameSite=None is written back with it.
  if (cookie.secure || cookie.partitioned || cookie.same_site == SameSite::none) out += "; Secure";
  if (cookie.path) {
    out += "; Path=";
    out += *cookie.path;
  }
  if (cookie.domain) {
    std::string_view domain = *cookie.domain;
    // Only one dot goes: "..x" becomes ".x".
    if (domain.starts_with('.')) domain.remove_prefix(1);
    out += "; Domain=";
    out += domain;
  }
  if (cookie.max_age) {
    // 24 chars hold any int64, including the 20 of its minimum, so the to_chars result needs no
    // check.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, *cookie.max_age).ptr;
    out += "; Max-Age=";
    out.append(digits, end);
  }
  if (cookie.expires) {
    out += "; Expires=";
    append_imf_fixdate(out, *cookie.expires);
  }
}

}  // namespace tavlora::api
