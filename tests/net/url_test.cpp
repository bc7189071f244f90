// Behaviour of the URL type beyond the shared conformance data: the failure
// texts callers pass on, component accessors, in-place edits and the
// form-urlencoded serializer.
#include "net/url.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "url_parts.h"

namespace tavlora::net {
namespace {

Url parsed(std::string_view input, const Url* base = nullptr) {
  auto url = Url::parse(input, base);
  EXPECT_TRUE(url.has_value()) << input << ": " << url.error();
  return url ? *url : Url{};
}

struct FailureCase {
  const char* input;
  const char* base;
  const char* text;
};

TEST(Url, FailsWithTheTextOfEachKind) {
  const FailureCase cases[] = {
      {"https://", nullptr, "empty host"},
      {"http://user@/x", nullptr, "empty host"},
      {"http://:8000/", nullptr, "empty host"},
      {"http://xn--a.\u00DF/", nullptr, "invalid international domain name"},
      {"http://a\u200Cb/", nullptr, "invalid international domain name"},
      {"http://%C2%AD/", nullptr, "invalid international domain name"},
      {"http://h:65536/", nullptr, "invalid port number"},
      {"http://h:99999999999999999999/", nullptr, "invalid port number"},
      {"http://h:8a/", nullptr, "invalid port number"},
      {"http://1.2.3.256/", nullptr, "invalid IPv4 address"},
      {"http://0x100000000/", nullptr, "invalid IPv4 address"},
      {"http://example.09/", nullptr, "invalid IPv4 address"},
      {"http://[::1/", nullptr, "invalid IPv6 address"},
      {"http://[1:2:3:4:5:6:7:8:9]/", nullptr, "invalid IPv6 address"},
      {"http://[::1.2.3]/", nullptr, "invalid IPv6 address"},
      {"http://a<b/", nullptr, "invalid domain character"},
      {"http://a%25b/", nullptr, "invalid domain character"},
      {"sc://a b/", nullptr, "invalid domain character"},
      {"127.0.0.1:8000/api/v1/", nullptr, "relative URL without a base"},
      {"", nullptr, "relative URL without a base"},
      {"a", "", "relative URL without a base"},  // a default Url is no base
      {"auth/csrf/", "mailto:admin@example.com", "relative URL with a cannot-be-a-base base"},
      {"?q", "mailto:admin@example.com", "relative URL with a cannot-be-a-base base"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Url base;
    if (c.base && *c.base) base = parsed(c.base);
    auto url = Url::parse(c.input, c.base ? &base : nullptr);
    ASSERT_FALSE(url.has_value()) << url->href();
    EXPECT_EQ(url.error(), c.text);
  }
}

TEST(Url, ComponentsOfAHierarchicalUrl) {
  Url url = parsed("HTTP://User:Pa%20ss@EXAMPLE.com:8080/a/../b?q=1#top");
  EXPECT_EQ(url.href(), "http://User:Pa%20ss@example.com:8080/b?q=1#top");
  EXPECT_EQ(url.scheme(), "http");
  EXPECT_EQ(testing::credentials_of(url).username, "User");
  EXPECT_EQ(testing::credentials_of(url).password, "Pa%20ss");
  EXPECT_EQ(url.host(), "example.com");
  EXPECT_EQ(url.host_kind(), HostKind::domain);
  EXPECT_EQ(url.port(), 8080);
  EXPECT_EQ(url.path(), "/b");
  EXPECT_EQ(url.query(), "q=1");
  EXPECT_EQ(url.fragment(), "top");
  EXPECT_TRUE(url.is_special());
  EXPECT_FALSE(testing::has_opaque_path(url));
}

struct HostCase {
  const char* input;
  const char* host;  // nullptr: none
  HostKind kind;
  int port;  // -1: none
  const char* path;
};

TEST(Url, HostKindsPortsAndPaths) {
  const HostCase cases[] = {
      {"https://example.com:443/", "example.com", HostKind::domain, -1, "/"},
      {"http://example.com:0443/", "example.com", HostKind::domain, 443, "/"},
      {"http://[0:0::1]:8000", "[::1]", HostKind::ipv6, 8000, "/"},
      {"http://0x7f.1/", "127.0.0.1", HostKind::ipv4, -1, "/"},
      {"http://b\u00FCcher.de/", "xn--bcher-kva.de", HostKind::domain, -1, "/"},
      {"file:///tmp/x", "", HostKind::empty, -1, "/tmp/x"},
      {"file://localhost/tmp", "", HostKind::empty, -1, "/tmp"},
      {"sc://H%41st:1/p", "H%41st", HostKind::opaque, 1, "/p"},
      {"sc:///p", "", HostKind::empty, -1, "/p"},
      {"sc:/.//p", nullptr, HostKind::none, -1, "//p"},
      {"mailto:admin@example.com", nullptr, HostKind::none, -1, "admin@example.com"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Url url = parsed(c.input);
    if (c.host) {
      EXPECT_EQ(url.host(), c.host);
    } else {
      EXPECT_EQ(url.host(), std::nullopt);
    }
    EXPECT_EQ(url.host_kind(), c.kind);
    EXPECT_EQ(url.port() ? int{*url.port()} : -1, c.port);
    EXPECT_EQ(url.path(), c.path);
    EXPECT_TRUE(testing::credentials_of(url).username.empty());
    EXPECT_TRUE(testing::credentials_of(url).password.empty());
  }
  EXPECT_TRUE(testing::has_opaque_path(parsed("mailto:admin@example.com")));
  EXPECT_EQ(parsed("sc:/.//p").href(), "sc:/.//p");
}

TEST(Url, ResolvesPathsBelowAnApiBase) {
  Url base = parsed("http://127.0.0.1:8000/api/v1/#frag");
  const std::pair<const char*, const char*> cases[] = {
      {"auth/csrf/", "http://127.0.0.1:8000/api/v1/auth/csrf/"},
      {"users/?page=2#x", "http://127.0.0.1:8000/api/v1/users/?page=2#x"},
      {"../v2/a/./b/../c", "http://127.0.0.1:8000/api/v2/a/c"},
      {"", "http://127.0.0.1:8000/api/v1/"},
      {"?q", "http://127.0.0.1:8000/api/v1/?q"},
      {"HTTPS://Other.Example:443/x", "https://other.example/x"},
      {"//other.example/y", "http://other.example/y"},
      {"a b/\u00E9", "http://127.0.0.1:8000/api/v1/a%20b/%C3%A9"},
  };
  for (const auto& [input, href] : cases) {
    EXPECT_EQ(parsed(input, &base).href(), href) << input;
  }
}

TEST(Url, IllFormedUtf8ReadsAsReplacementCharacters) {
  EXPECT_EQ(parsed("http://h/\xFF\xE2\x82?\xC3").href(), "http://h/%EF%BF%BD%EF%BF%BD?%EF%BF%BD");
  auto bad_host = Url::parse("http://\xFF/");
  ASSERT_FALSE(bad_host.has_value());
  EXPECT_EQ(bad_host.error(), "invalid international domain name");
}

TEST(Url, SetQueryReplacesOnlyTheQuery) {
  Url url = parsed("http://h/p?a=1#f");
  url.set_query("b=2");
  EXPECT_EQ(url.href(), "http://h/p?b=2#f");
  EXPECT_EQ(url.query(), "b=2");
  EXPECT_EQ(url.fragment(), "f");
  EXPECT_EQ(url.path(), "/p");

  url.set_query(std::nullopt);
  EXPECT_EQ(url.href(), "http://h/p#f");
  EXPECT_EQ(url.query(), std::nullopt);

  url.set_query("");
  EXPECT_EQ(url.href(), "http://h/p?#f");
  EXPECT_EQ(url.query(), "");

  Url no_fragment = parsed("sc:/.//p");
  no_fragment.set_query("x");
  EXPECT_EQ(no_fragment.href(), "sc:/.//p?x");
  EXPECT_EQ(no_fragment.path(), "//p");
  EXPECT_EQ(no_fragment.fragment(), std::nullopt);
}

TEST(Url, ParseHostAsForASpecialScheme) {
  const std::pair<const char*, const char*> ok[] = {
      {"EXAMPLE.com", "example.com"},
      {"example.com.", "example.com."},
      {"B\u00FCcher.DE", "xn--bcher-kva.de"},
      {"127.1", "127.0.0.1"},
      {"[0::1]", "[::1]"},
      {"localhost", "localhost"},
  };
  for (const auto& [input, host] : ok) {
    auto result = parse_host(input);
    ASSERT_TRUE(result.has_value()) << input << ": " << result.error();
    EXPECT_EQ(*result, host);
  }
  const std::pair<const char*, const char*> bad[] = {
      {"", "empty host"},
      {"a b", "invalid domain character"},
      {"a:1", "invalid domain character"},
      {"1.2.3.999", "invalid IPv4 address"},
      {"[::g]", "invalid IPv6 address"},
      {"xn--a.\u00DF", "invalid international domain name"},
  };
  for (const auto& [input, text] : bad) {
    auto result = parse_host(input);
    ASSERT_FALSE(result.has_value()) << input;
    EXPECT_EQ(result.error(), text);
  }
}

TEST(FormUrlencoded, KeepsTheSafeBytesAndEscapesTheRest) {
  const std::pair<const char*, const char*> cases[] = {
      {"a b&c=d+\u00E9", "a+b%26c%3Dd%2B%C3%A9"},
      {"AZaz09*-._", "AZaz09*-._"},
      {"~!'()/?#%", "%7E%21%27%28%29%2F%3F%23%25"},
      {"", ""},
  };
  for (const auto& [input, encoded] : cases) {
    std::string out = "k=";
    append_form_urlencoded(out, input);
    EXPECT_EQ(out, std::string("k=") + encoded) << input;
  }
  std::string with_nul;
  append_form_urlencoded(with_nul, std::string_view("\0\x7F\xFF", 3));
  EXPECT_EQ(with_nul, "%00%7F%FF");
}

// Inputs pieced together from the grammar's tricky parts: whatever parses
// must serialise to a text that parses back to itself, and the components
// must add up to that text.
TEST(Url, GeneratedInputsRoundTrip) {
  const char* pieces[] = {"http:", "https:", "file:", "sc:", "/",   "//",     "\\",      "?",
                          "#",     "@",      ":",     "[",   "]",   "::1",    "1.2.3.4", "0x7f",
                          ".",     "..",     "%2e",   "C:",  "c|",  " ",      "\t",      "\xC3\xA9",
                          "\xFF",  "xn--",   "80",    "a",   "%41", "mailto:"};
  Url bases[] = {Url{}, parsed("http://u:p@example.com:8080/a/b/c?q#f"), parsed("file:///C:/d/x"),
                 parsed("sc:/.//p/q"), parsed("data:text,opaque")};
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string input;
    for (int k = static_cast<int>(random() % 9); k > 0; --k) {
      input += pieces[random() % std::size(pieces)];
    }
    auto url = Url::parse(input, &bases[random() % std::size(bases)]);
    if (!url) continue;
    SCOPED_TRACE(input);
    std::string rebuilt = std::string(url->scheme()) + ":";
    if (auto host = url->host()) {
      rebuilt += "//";
      const auto [username, password] = testing::credentials_of(*url);
      rebuilt += username;
      if (!password.empty()) rebuilt += ":" + std::string(password);
      if (!username.empty() || !password.empty()) rebuilt += "@";
      rebuilt += *host;
      if (url->port()) rebuilt += ":" + std::to_string(*url->port());
    } else if (!testing::has_opaque_path(*url) && url->path().starts_with("//")) {
      rebuilt += "/.";
    }
    rebuilt += url->path();
    if (auto query = url->query()) rebuilt += "?" + std::string(*query);
    if (auto fragment = url->fragment()) rebuilt += "#" + std::string(*fragment);
    ASSERT_EQ(rebuilt, url->href());
    auto again = Url::parse(url->href());
    ASSERT_TRUE(again.has_value()) << url->href() << ": " << again.error();
    ASSERT_EQ(again->href(), url->href());
  }
}

}  // namespace
}  // namespace tavlora::net
