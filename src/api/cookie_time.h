// Instants of the cookie jar and their text forms: the dates of Set-Cookie
// (IMF-fixdate and the three older forms) and the RFC 3339 form of the file.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavlora::api {

// Microseconds reach well past the year 9999, which nanoseconds do not.
using UtcInstant = std::chrono::sys_time<std::chrono::microseconds>;

// The latest expiry the jar keeps: 9999-12-31T23:59:59Z.
inline constexpr UtcInstant kLatestCookieExpiry =
    std::chrono::sys_days{std::chrono::year{9999} / 12 / 31} + std::chrono::hours{23} +
    std::chrono::minutes{59} + std::chrono::seconds{59};

inline constexpr UtcInstant kUnixEpoch{};

UtcInstant utc_now();

// IMF-fixdate, the RFC 850 form (two-digit year), asctime (day padded with a
// blank), and IMF-fixdate with hyphens; two-digit days elsewhere, names and
// "GMT" case-sensitive. Years below 69 are 20xx, 69 to 99 are 19xx, whatever
// their digit count.
std::optional<UtcInstant> parse_cookie_date(std::string_view text);
// "Sun, 06 Nov 1994 08:49:37 GMT"; fractions of a second are dropped.
void append_imf_fixdate(std::string& out, UtcInstant instant);

// Any offset and fraction; the instant is kept (to the microsecond).
std::optional<UtcInstant> parse_rfc3339(std::string_view text);
// "1994-11-06T08:49:37Z"; fractions of a second are dropped.
void append_rfc3339_utc(std::string& out, UtcInstant instant);

}  // namespace tavlora::api
