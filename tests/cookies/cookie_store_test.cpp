// The jar's rules: which cookies a response leaves in the jar and which the
// jar sends to a URL. The clock is pinned through the store's "now".
#include "api/cookie_store.h"

#include <gtest/gtest.h>

#include "api/cookie_jar.h"

namespace tavlora::api {
namespace {

using namespace std::chrono;
using Kind = CookieDomain::Kind;

// Every store call in this file takes this instant as "now", so expiry results never depend on the
// real clock; a cookie with Max-Age=60 set here expires at kNow plus 60 seconds.
const UtcInstant kNow = sys_days{year{2030} / 6 / 15} + hours{12};

// Turns a literal into a net::Url; a text that does not parse is reported as a failed expectation
// that names the text.
net::Url url(std::string_view text) {
  auto parsed = net::Url::parse(text);
  EXPECT_TRUE(parsed) << text;
  return *parsed;
}

// One CookieStore shared by the helpers, so cookies stored by an earlier set() stay visible to
// later sent() and held() calls within the same test.
class StoreTest : public ::testing::Test {
 protected:
  // Stores the headers as a response to request_url at the given time; the request URL supplies
  // the default domain and path.
  void set(std::string_view request_url, std::vector<std::string> headers,
           UtcInstant now = kNow) {
    store_.store_response_cookies(headers, url(request_url), now);
  }
  // The Cookie header the store would send to request_url at the given time, or nullopt when no
  // cookie applies.
  std::optional<std::string> sent(std::string_view request_url, UtcInstant now = kNow) {
    return store_.cookie_header(url(request_url), now);
  }
  // Finds the cookie stored under exactly this (domain, path, name) key, or null when there is
  // none.
  const StoredCookie* held(std::string_view domain, std::string_view path, std::string_view name) {
    auto it = store_.cookies().find(
        CookieStore::Key{std::string(domain), std::string(path), std::string(name)});
    return it == store_.cookies().end() ? nullptr : &it->second;
  }

  CookieStore store_;
};

// Each case stores one header in a fresh store. A missing Path gives the request path up to its
// last slash ("/a/b" gives "/a", an empty path gives "/"). A Path not starting with "/" falls back
// to that default. A Domain is lowercased, its leading dot dropped and its name taken in ASCII
// form, giving a suffix domain. In the shown cases the flag in CookiePath is true only where an
// explicit Path was kept. A Domain that does not cover the request host, or that is invalid, drops
// the cookie.
TEST_F(StoreTest, DomainAndPathOfAStoredCookie) {
  // A domain of nullopt means the header must leave the store empty; the path is then not checked.
  struct Case {
    std::string_view request_url, header;
    std::optional<CookieDomain> domain;  // none: dropped
    CookiePath path;
  } cases[] = {
      {"http://example.com/a/b", "c=1", CookieDomain{Kind::host_only, "example.com"}, {"/a", false}},
      {"http://example.com", "c=1", CookieDomain{Kind::host_only, "example.com"}, {"/", false}},
      {"http://example.com/a", "c=1; Path=x", CookieDomain{Kind::host_only, "example.com"}, {"/", false}},
      {"http://example.com/a/b/", "c=1; Path=", CookieDomain{Kind::host_only, "example.com"}, {"/a/b", false}},
      {"http://example.com/", "c=1; Path=/deep/er", CookieDomain{Kind::host_only, "example.com"}, {"/deep/er", true}},
      {"http://example.com/", "c=1; Domain=.Example.COM", CookieDomain{Kind::suffix, "example.com"}, {"/", false}},
      {"http://www.example.com/", "c=1; Domain=example.com", CookieDomain{Kind::suffix, "example.com"}, {"/", false}},
      {"http://example.com/", "c=1; Domain=.", CookieDomain{Kind::host_only, "example.com"}, {"/", false}},
      {"http://xn--bcher-kva.example/", "c=1; Domain=b\u00fccher.example", CookieDomain{Kind::suffix, "xn--bcher-kva.example"}, {"/", false}},
      {"http://127.0.0.1:8000/", "c=1; Domain=127.0.0.1", CookieDomain{Kind::suffix, "127.0.0.1"}, {"/", false}},
      {"http://example.com/", "c=1; Domain=www.example.com", std::nullopt, {}},
      {"http://example.com/", "c=1; Domain=other.com", std::nullopt, {}},
      {"http://badexample.com/", "c=1; Domain=example.com", std::nullopt, {}},
      {"http://10.0.0.1/", "c=1; Domain=0.0.1", std::nullopt, {}},
      {"http://example.com/", "c=1; Domain=exa mple.com", std::nullopt, {}},
      {"ws://example.com/", "c=1; HttpOnly", std::nullopt, {}},
      {"http://example.com/", "c=\xff", std::nullopt, {}},
      {"http://example.com/", "no-equals-sign", std::nullopt, {}},
  };
  // A fresh store for each case, so one case's cookie never replaces another's.
  for (const Case& c : cases) {
    CookieStore store;
    store.store_response_cookies(std::vector<std::string>{std::string(c.header)}, url(c.request_url), kNow);
    SCOPED_TRACE(std::string(c.request_url) + " " + std::string(c.header));
    if (!c.domain) {
      EXPECT_TRUE(store.cookies().empty());
      continue;
    }
    // Exactly one cookie was kept, so begin() is that cookie.
    ASSERT_EQ(store.cookies().size(), 1u);
    const StoredCookie& cookie = store.cookies().begin()->second;
    EXPECT_EQ(cookie.domain, *c.domain);
    EXPECT_EQ(cookie.path, c.path);
    // No case sets Max-Age or Expires, so every kept cookie is a session cookie.
    EXPECT_EQ(cookie.expires, std::nullopt);
  }
}

// Four headers, two of them unreadable ("broken" has no '='): the bad ones are skipped one by one,
// and the readable ones around them are still stored.
TEST_F(StoreTest, AnUnreadableCookieLeavesTheOthers) {
  set("http://example.com/", {"a=1", "broken", "\xc3\x28=2", "b=2"});
  EXPECT_EQ(store_.cookies().size(), 2u);
  auto header = sent("http://example.com/");
  // The order of a and b in the header is not fixed by this test, so either order passes.
  EXPECT_TRUE(header == "a=1; b=2" || header == "b=2; a=1") << header.value_or("<none>");
}

// When both are given, Max-Age wins over Expires: "max" ends 60 seconds after kNow even though its
// Expires lies in the past. Expires alone is taken as written, and a Max-Age too large for the
// clock is clamped to kLatestCookieExpiry.
TEST_F(StoreTest, Expiry) {
  set("http://example.com/", {"plain=1", "max=1; Max-Age=60; Expires=Thu, 01 Jan 1970 00:00:00 GMT",
                              "at=1; Expires=Fri, 01 Jan 2100 00:00:00 GMT",
                              "forever=1; Max-Age=9223372036854775807"});
  // With neither Max-Age nor Expires the cookie lasts for the session.
  EXPECT_EQ(held("example.com", "/", "plain")->expires, std::nullopt);
  EXPECT_EQ(held("example.com", "/", "max")->expires, kNow + seconds{60});
  EXPECT_EQ(held("example.com", "/", "at")->expires, UtcInstant{sys_days{year{2100} / 1 / 1}});
  EXPECT_EQ(held("example.com", "/", "forever")->expires, kLatestCookieExpiry);
}

// Zero, negative and past-date expiry each act as a deletion, and each is checked in a fresh store
// holding "sid" and "keep".
TEST_F(StoreTest, AnExpiredCookieDeletesTheHeldOne) {
  for (std::string_view deletion : {"Max-Age=0", "Max-Age=-5", "Expires=Sun, 06 Nov 1994 08:49:37 GMT"}) {
    CookieStore store;
    store.store_response_cookies(std::vector<std::string>{"sid=1; Max-Age=600", "keep=1"},
                                 url("http://example.com/"), kNow);
    store.store_response_cookies(std::vector<std::string>{"sid=; " + std::string(deletion)},
                                 url("http://example.com/"), kNow);
    EXPECT_EQ(store.cookie_header(url("http://example.com/"), kNow), "keep=1") << deletion;
    // A deleting cookie is not stored where nothing was held.
    store.store_response_cookies(std::vector<std::string>{"new=1; " + std::string(deletion)},
                                 url("http://example.com/"), kNow);
    // The store still holds two entries, so the deleting "new" header added nothing; the "sid"
    // entry is still counted even though cookie_header above no longer sends it.
    EXPECT_EQ(store.cookies().size(), 2u);
  }
}

// Max-Age=10 at kNow expires at kNow+10: the cookie is still sent at +9 and not at +10, because an
// expiry equal to now counts as past.
TEST_F(StoreTest, AnExpiryEqualToNowIsExpired) {
  set("http://example.com/", {"a=1; Max-Age=10"});
  EXPECT_EQ(sent("http://example.com/", kNow + seconds{9}), "a=1");
  EXPECT_EQ(sent("http://example.com/", kNow + seconds{10}), std::nullopt);
  // Setting it already expired stores nothing.
  set("http://example.com/", {"b=1; Expires=Sat, 15 Jun 2030 12:00:00 GMT"});
  // That Expires names kNow itself, so the cookie is already expired when stored and takes no
  // slot.
  EXPECT_EQ(held("example.com", "/", "b"), nullptr);
}

// "x=1" and "x=2" share the key (example.com, /, x), so the later one replaces the earlier; "x=3"
// under /a has a key of its own.
TEST_F(StoreTest, TheLaterOfTwoCookiesWithTheSameKeysWins) {
  set("http://example.com/a/", {"x=1; Path=/", "x=2; Path=/", "x=3; Path=/a"});
  EXPECT_EQ(held("example.com", "/", "x")->raw_cookie.value, "2");
  EXPECT_EQ(held("example.com", "/a", "x")->raw_cookie.value, "3");
  // A host-only and a domain cookie of one text share a slot.
  set("http://example.com/", {"y=host", "y=domain; Domain=example.com"});
  // The key holds the domain text but not its kind, so the later domain cookie replaces the
  // host-only one.
  EXPECT_EQ(held("example.com", "/", "y")->domain.kind, Kind::suffix);
}

// The ws URL is not HTTP. Its "h=2" is dropped because it would replace an HttpOnly cookie, while
// "p=2" replaces "p=1". The ws request then sees only p, and https sees both.
TEST_F(StoreTest, HttpOnlyCookiesStayWithHttp) {
  set("http://example.com/", {"h=1; HttpOnly", "p=1"});
  // A non-HTTP URL can neither see nor replace an HttpOnly cookie.
  set("ws://example.com/", {"h=2", "p=2"});
  EXPECT_EQ(held("example.com", "/", "h")->raw_cookie.value, "1");
  EXPECT_EQ(sent("ws://example.com/"), "p=2");
  EXPECT_EQ(sent("https://example.com/"), "h=1; p=2");
}

// A Secure cookie set and asked for at the same URL comes back only for https and loopback hosts:
// localhost in any letter case, any 127.x.x.x address, and [::1]. Hosts under localhost and names
// that merely start with it do not count.
TEST_F(StoreTest, SecureCookiesGoToSecureAndLoopbackUrls) {
  struct Case {
    std::string_view request_url;
    bool sent;
  } cases[] = {
      {"https://example.com/", true},   {"http://example.com/", false},
      {"http://localhost:8000/", true}, {"http://LOCALHOST/", true},
      {"http://127.0.0.1/", true},      {"http://127.9.8.7/", true},
      {"http://[::1]:8000/", true},     {"http://128.0.0.1/", false},
      {"http://[::2]/", false},         {"http://www.localhost/", false},
      {"http://localhost.example/", false},
  };
  for (const Case& c : cases) {
    CookieStore store;
    store.store_response_cookies(std::vector<std::string>{"s=1; Secure"}, url(c.request_url), kNow);
    EXPECT_EQ(store.cookie_header(url(c.request_url), kNow).has_value(), c.sent) << c.request_url;
  }
}

TEST_F(StoreTest, DomainAndPathMatching) {
  set("http://www.example.com/docs/page", {"host=1", "wide=1; Domain=example.com; Path=/"});
  struct Case {
    std::string_view request_url;
    std::optional<std::string> header;
  } cases[] = {
      {"http://www.example.com/docs", "host=1; wide=1"},
      {"http://www.example.com/docs/", "host=1; wide=1"},
      {"http://www.example.com/docs/x/y", "host=1; wide=1"},
      {"http://www.example.com/docsx", "wide=1"},
      {"http://www.example.com/", "wide=1"},
      {"http://example.com/docs", "wide=1"},
      {"http://a.b.example.com/docs", "wide=1"},
      {"http://badexample.com/docs", std::nullopt},
      {"http://www.example.org/docs", std::nullopt},
  };
  // Where both cookies apply, the expected text puts host=1 (path /docs) before wide=1 (path /).
  for (const Case& c : cases) EXPECT_EQ(sent(c.request_url), c.header) << c.request_url;
}

// The cookie is inserted directly, without parsing, with a domain of the given kind and empty
// text; neither the Cookie header nor the CSRF lookup picks it up.
TEST_F(StoreTest, CookiesWithoutADomainAreNeverSent) {
  for (Kind kind : {Kind::not_present, Kind::empty}) {
    CookieStore store;
    // The parsed cookie, path "/" without the explicit flag, the domain under test, and no expiry.
    store.insert({*parse_set_cookie("c=1"), {"/", false}, {kind, ""}, std::nullopt});
    EXPECT_EQ(store.cookie_header(url("http://example.com/"), kNow), std::nullopt);
    EXPECT_EQ(store.find_csrf_token(url("http://example.com/"), kNow), std::nullopt);
  }
}

// The bad byte is put at every ASCII position of b's value in turn. Any one of NUL, 0x01, 0x1f or
// 0x7f makes cookie_header return nullopt for the whole request, even though a is clean.
TEST_F(StoreTest, NoCookieHeaderWhenTheTextHoldsAControlByte) {
  // Every position of a header long enough to be scanned word by word.
  const std::string plain = "x\tx\u00e9\u20ac~ abcdefghijklmnopqrstuvwxyz";
  for (std::size_t at = 0; at < plain.size(); ++at) {
    if (static_cast<unsigned char>(plain[at]) >= 0x80) continue;  // keep it UTF-8
    for (char bad : {'\x00', '\x01', '\x1f', '\x7f'}) {
      CookieStore store;
      std::string value = plain;
      value[at] = bad;
      store.store_response_cookies(std::vector<std::string>{"a=" + plain, "b=" + value},
                                   url("http://example.com/"), kNow);
      // ASSERT stops at the first failing position rather than reporting every remaining one.
      ASSERT_EQ(store.cookie_header(url("http://example.com/"), kNow), std::nullopt)
          << at << " " << int(bad);
    }
  }
  set("http://example.com/", {"a=" + plain, "b=" + plain});
  // Tab, non-ASCII text, '~' and spaces all pass: with no other control byte, both cookies are
  // sent, a first.
  EXPECT_EQ(sent("http://example.com/"), "a=" + plain + "; b=" + plain);
}

// Only a name of exactly "csrftoken" counts, so "CSRFToken" and "csrftokens" give nullopt. An
// empty value is a token (""), which differs from nullopt. The /api path does not match /other,
// and the cookie does not match another host.
TEST_F(StoreTest, CsrfTokenLookUp) {
  set("http://example.com/api/", {"CSRFToken=upper; Path=/", "csrftokens=longer; Path=/"});
  EXPECT_EQ(store_.find_csrf_token(url("http://example.com/api/x"), kNow), std::nullopt);
  set("http://example.com/api/", {"csrftoken=; Path=/api"});
  EXPECT_EQ(store_.find_csrf_token(url("http://example.com/api/x"), kNow), "");
  EXPECT_EQ(store_.find_csrf_token(url("http://example.com/other"), kNow), std::nullopt);
  EXPECT_EQ(store_.find_csrf_token(url("http://other.com/api/x"), kNow), std::nullopt);
}

// Once a with_store callback throws, the jar's lock is poisoned: token lookup and the Cookie
// header give nullopt, and later with_store calls return false.
TEST(CookieJar, APoisonedLockSendsAndFindsNothing) {
  CookieJar jar;
  net::Url site = url("http://127.0.0.1/");
  jar.store_response_cookies(std::vector<std::string>{"csrftoken=t"}, site);
  EXPECT_EQ(jar.find_csrf_token(site), "t");
  EXPECT_THROW(jar.with_store([](CookieStore&) { throw std::runtime_error("holder failed"); }),
               std::runtime_error);
  EXPECT_EQ(jar.find_csrf_token(site), std::nullopt);
  EXPECT_EQ(jar.cookie_header(site), std::nullopt);
  EXPECT_FALSE(jar.with_store([](CookieStore&) {}));
}

}  // namespace
}  // namespace tavlora::api
