// Reading Set-Cookie texts, the four date forms, and the text written back.
#include "api/set_cookie.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tavlora::api {
namespace {

using namespace std::chrono;

// Builds a UTC instant from calendar fields given as numbers, such as at(1994, 11, 6, 8, 49, 37).
UtcInstant at(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
  return sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s};
}

// What one of the appending writers writes into a text of its own.
template <class Append, class Value>
std::string written(Append append, const Value& value) {
  std::string out;
  append(out, value);
  return out;
}

// Spaces, U+00A0 and U+3000 around the name and value are trimmed. The value splits at the first
// '=' only, and its quotes and percent signs are kept as they are.
TEST(SetCookieReading, NameAndValueAreTrimmedNotDecoded) {
  auto cookie = parse_set_cookie(" \u00a0sid = \"a%20b=c\"\u3000; Path=/");
  ASSERT_TRUE(cookie);
  EXPECT_EQ(cookie->name, "sid");
  EXPECT_EQ(cookie->value, "\"a%20b=c\"");
  EXPECT_EQ(cookie->path, "/");

  // An empty value is read, not rejected.
  auto empty_value = parse_set_cookie("a=");
  ASSERT_TRUE(empty_value);
  EXPECT_EQ(empty_value->value, "");
}

// Each is rejected: empty text, no '=', an empty name even after trimming, and a first part
// without '='.
TEST(SetCookieReading, UnreadableTexts) {
  for (std::string_view text : {"", "novalue", "=v", "  =v; Path=/", "a; b=c", ";a=b"}) {
    EXPECT_FALSE(parse_set_cookie(text)) << text;
  }
}

// Attribute names are matched in any case. A flag is set by its name alone, so "secure=no" still
// sets it, and unknown or empty parts are skipped. Domain is kept as written, with its dot and
// case, and "pAtH=" gives an empty path.
TEST(SetCookieReading, Attributes) {
  auto c = parse_set_cookie(
      "a=b; secure=no; HTTPONLY; Partitioned; ; junk=1; Domain=.Example.com; "
      "pAtH=; SameSite=lAx");
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->secure);
  EXPECT_TRUE(c->http_only);
  EXPECT_TRUE(c->partitioned);
  EXPECT_EQ(c->domain, ".Example.com");
  EXPECT_EQ(c->path, "");
  EXPECT_EQ(c->same_site, SameSite::lax);

  // A valueless Domain, Path, Max-Age or Expires is ignored, as is an unknown SameSite; unlike
  // "pAtH=", "Path" alone sets nothing.
  auto ignored = parse_set_cookie("a=b; Domain=; Path; SameSite=sideways; Max-Age; Expires");
  ASSERT_TRUE(ignored);
  EXPECT_EQ(ignored->domain, std::nullopt);
  EXPECT_EQ(ignored->path, std::nullopt);
  EXPECT_EQ(ignored->same_site, std::nullopt);
  EXPECT_EQ(ignored->max_age, std::nullopt);
  EXPECT_EQ(ignored->expires, std::nullopt);
}

// A value of digits with at most one leading '-' is read: any negative value, or "-" alone,
// becomes 0, while an empty value or one past the int64 range becomes the maximum. Any other form
// leaves max_age unset but keeps the cookie.
TEST(SetCookieReading, MaxAge) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::string_view text;
    std::optional<std::int64_t> max_age;
  } cases[] = {
      {"3600", 3600},         {"0", 0},        {"-1", 0},       {"-", 0},
      {"-99999999999999999999", 0},            {"", kMax},      {"9223372036854775807", kMax},
      {"9223372036854775808", kMax},           {"99999999999999999999999", kMax},
      {"+5", std::nullopt},   {"1.5", std::nullopt},            {"--1", std::nullopt},
      {"12a", std::nullopt},  {"-x", std::nullopt},
  };
  for (const Case& c : cases) {
    auto cookie = parse_set_cookie("a=b; Max-Age=" + std::string(c.text));
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->max_age, c.max_age) << c.text;
  }
}

// Dates accepted: IMF-fixdate, the same form with dashes, RFC 850 with a full weekday, and asctime
// with a space-padded or zero-padded day. A year below 100 maps 0 to 68 to 20xx and 69 to 99 to
// 19xx, even when written "0068" or "5". Impossible dates, hour 24, missing seconds and trailing
// text are rejected.
TEST(SetCookieReading, DateForms) {
  struct Case {
    std::string_view text;
    std::optional<UtcInstant> instant;
  } cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", at(1994, 11, 6, 8, 49, 37)},
      {"Sunday, 06-Nov-94 08:49:37 GMT", at(1994, 11, 6, 8, 49, 37)},
      {"Sun Nov  6 08:49:37 1994", at(1994, 11, 6, 8, 49, 37)},
      {"Sun Nov 16 08:49:37 1994", at(1994, 11, 16, 8, 49, 37)},
      {"Sun, 06-Nov-1994 08:49:37 GMT", at(1994, 11, 6, 8, 49, 37)},
      // Two-digit years, however written.
      {"Thu, 01 Jan 68 00:00:00 GMT", at(2068, 1, 1)},
      {"Thu, 01 Jan 69 00:00:00 GMT", at(1969, 1, 1)},
      {"Thu, 01 Jan 0068 00:00:00 GMT", at(2068, 1, 1)},
      {"Thu, 01 Jan 0099 00:00:00 GMT", at(1999, 1, 1)},
      {"Thu, 01 Jan 5 00:00:00 GMT", at(2005, 1, 1)},
      {"Fri, 31 Dec 9999 23:59:59 GMT", at(9999, 12, 31, 23, 59, 59)},
      {"Wednesday, 09-Jun-21 10:18:14 GMT", at(2021, 6, 9, 10, 18, 14)},
      {"Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt},
      {"Sun, 31 Feb 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49 GMT", std::nullopt},
      {"Sun, 06 Foo 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 GMT x", std::nullopt},
      {"Sunday, 06 Nov 1994 08:49:37 GMT", std::nullopt},
      {"06 Nov 1994 08:49:37 GMT", std::nullopt},
      {"tomorrow", std::nullopt},
      // Only the four forms: a day of one digit, an unpadded asctime day, a
      // long year in the RFC 850 form, other letter case.
      {"Sun, 6 Nov 2099 08:49:37 GMT", std::nullopt},
      {"Sun, 6-Nov-2099 08:49:37 GMT", std::nullopt},
      {"Sunday, 6-Nov-99 08:49:37 GMT", std::nullopt},
      {"Sun Nov 6 08:49:37 2099", std::nullopt},
      {"Sun Nov   6 08:49:37 2099", std::nullopt},
      {"Sun Nov 06 08:49:37 2099", at(2099, 11, 6, 8, 49, 37)},
      {"Sunday, 06-Nov-2099 08:49:37 GMT", std::nullopt},
      {"Sunday, 06-Nov-9 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 2099 8:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 12099 08:49:37 GMT", std::nullopt},
      {"sun, 06 nov 2099 08:49:37 gmt", std::nullopt},
      {"Sun, 06 Nov 2099 08:49:37 gmt", std::nullopt},
      {"SUNDAY, 06-Nov-99 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 2099  08:49:37 GMT", std::nullopt},
      {"Sun,06 Nov 2099 08:49:37 GMT", std::nullopt},
      {"Sun Nov  6 08:49:37 2099 GMT", std::nullopt},
      {"Sun, 06-Nov 2099 08:49:37 GMT", std::nullopt},
  };
  // An unreadable Expires leaves expires unset but keeps the cookie.
  for (const Case& c : cases) {
    auto cookie = parse_set_cookie("a=b; Expires=" + std::string(c.text));
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->expires, c.instant) << c.text;
  }
}

// The writer uses one order: name=value, HttpOnly, SameSite, Partitioned, Secure, Path, Domain,
// Max-Age, Expires. SameSite=None or Partitioned adds Secure. Domain loses its dot, Max-Age -3
// becomes 0, an empty Max-Age becomes the int64 maximum, and Expires is written as IMF-fixdate.
TEST(SetCookieText, FixedOrderAndAddedSecure) {
  struct Case {
    std::string_view header, text;
  } cases[] = {
      {"a=b", "a=b"},
      {"a=b; Domain=.example.com; Path=/x; Secure; HttpOnly; SameSite=strict; Max-Age=-3",
       "a=b; HttpOnly; SameSite=Strict; Secure; Path=/x; Domain=example.com; Max-Age=0"},
      {"a=b; SameSite=None", "a=b; SameSite=None; Secure"},
      {"a=b; Partitioned", "a=b; Partitioned; Secure"},
      {"a=b; Path=x", "a=b; Path=x"},
      {"a=b; Path=", "a=b; Path="},
      {"a=b; Expires=Sunday, 06-Nov-94 08:49:37 GMT; Max-Age=",
       "a=b; Max-Age=9223372036854775807; Expires=Sun, 06 Nov 1994 08:49:37 GMT"},
  };
  for (const Case& c : cases) {
    auto cookie = parse_set_cookie(c.header);
    ASSERT_TRUE(cookie) << c.header;
    std::string text = written(append_set_cookie_text, *cookie);
    EXPECT_EQ(text, c.text);
    // Reading the text written back and writing it again changes nothing.
    auto again = parse_set_cookie(text);
    ASSERT_TRUE(again);
    EXPECT_EQ(written(append_set_cookie_text, *again), text);
  }
}

// 'T' and 'Z' are read in either case. Fractions are cut to microseconds, so .123456789 keeps
// 123456. Offsets are subtracted: 03:04:05+02:30 gives 00:34:05, and 23:04:05-01:00 moves to the
// next day at 00:04:05.
TEST(CookieTime, Rfc3339) {
  struct Case {
    std::string_view text;
    std::optional<UtcInstant> instant;
  } cases[] = {
      {"2030-01-02T03:04:05Z", at(2030, 1, 2, 3, 4, 5)},
      {"2030-01-02t03:04:05z", at(2030, 1, 2, 3, 4, 5)},
      {"2030-01-02T03:04:05.25Z", at(2030, 1, 2, 3, 4, 5) + milliseconds{250}},
      {"2030-01-02T03:04:05.123456789Z", at(2030, 1, 2, 3, 4, 5) + microseconds{123456}},
      {"2030-01-02T03:04:05+02:30", at(2030, 1, 2, 0, 34, 5)},
      {"2030-01-02T23:04:05-01:00", at(2030, 1, 3, 0, 4, 5)},
      {"2030-01-02 03:04:05Z", std::nullopt},
      {"2030-01-02T03:04:05", std::nullopt},
      {"2030-01-02T03:04:05.Z", std::nullopt},
      {"2030-13-02T03:04:05Z", std::nullopt},
      {"30-01-02T03:04:05Z", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_rfc3339(c.text), c.instant) << c.text;

  // Fractional seconds are dropped, not rounded: .999 still writes 05.
  EXPECT_EQ(written(append_rfc3339_utc, at(2030, 1, 2, 3, 4, 5) + milliseconds{999}),
            "2030-01-02T03:04:05Z");
  EXPECT_EQ(written(append_rfc3339_utc, kLatestCookieExpiry), "9999-12-31T23:59:59Z");
  // One day past the latest expiry writes a five-digit year.
  EXPECT_EQ(written(append_rfc3339_utc, kLatestCookieExpiry + hours{24}), "10000-01-01T23:59:59Z");
  // The weekday is computed from the date, so the epoch comes out as "Thu".
  EXPECT_EQ(written(append_imf_fixdate, kUnixEpoch), "Thu, 01 Jan 1970 00:00:00 GMT");
  EXPECT_EQ(written(append_imf_fixdate, at(2099, 11, 6, 8, 49, 37)), "Fri, 06 Nov 2099 08:49:37 GMT");
}

}  // namespace
}  // namespace tavlora::api
