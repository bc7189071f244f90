// The request builder's header rules and the response header map.
#include <gtest/gtest.h>

#include "http_test_support.h"
#include "net/http_error.h"
#include "net/http_request.h"
#include "net/http_response.h"

namespace tavlora::net {
namespace {

using namespace testing;

TEST(HttpRequest, RepeatedNamesGroupUnderTheFirstSpelling) {
  HttpRequest r("GET", url_of("http://127.0.0.1/"));
  r.append_header("Origin", "a");
  r.append_header("Referer", "b");
  r.append_header("origin", "c");
  ASSERT_EQ(r.headers().size(), 2u);
  EXPECT_EQ(r.headers()[0].first, "Origin");
  EXPECT_EQ(r.headers()[0].second, (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(r.has_header("REFERER"));
  EXPECT_FALSE(r.failed());
}

TEST(HttpRequest, InvalidNameOrValueFailsAndFreezesTheRequest) {
  struct Case {
    std::string name, value;
    bool fails;
  };
  const Case cases[] = {
      {"X-Ok", "tab\there", false},
      {"X-Ok", "high \x80\xff bytes", false},
      {"X-Ok", "", false},
      {"!#$%&'*+-.^_`|~09azAZ", "v", false},
      {"", "v", true},
      {"Bad Name", "v", true},
      {"Bad:Name", "v", true},
      {"Bad\x80", "v", true},
      {"X", "line\nfeed", true},
      {"X", "carriage\rreturn", true},
      {"X", std::string("nul\0", 4), true},
      {"X", "del\x7f", true},
      {"X", "bell\x07", true},
  };
  for (const Case& c : cases) {
    HttpRequest r("POST", url_of("http://127.0.0.1/"));
    r.append_header(c.name, c.value);
    EXPECT_EQ(r.failed(), c.fails) << c.name << ": " << c.value;
    if (c.fails) {
      r.append_header("X-Later", "v");
      r.set_body("later");
      EXPECT_FALSE(r.has_header("X-Later"));
      EXPECT_FALSE(r.body());
    }
  }
}

TEST(HeaderMap, LowerCaseNamesFirstAppearanceOrderEveryValue) {
  HeaderMap m;
  m.append("Set-Cookie", "a=1");
  m.append("Content-Type", "text/plain");
  m.append("SET-COOKIE", "b=2");
  ASSERT_EQ(m.entries().size(), 2u);
  EXPECT_EQ(m.entries()[0].name, "set-cookie");
  EXPECT_EQ(m.entries()[0].values, (std::vector<std::string>{"a=1", "b=2"}));
  EXPECT_EQ(m.entries()[1].name, "content-type");
  ASSERT_TRUE(m.find("content-type"));
  EXPECT_FALSE(m.find("location"));
}

TEST(HttpError, PhrasesWithAndWithoutUrl) {
  EXPECT_EQ((HttpError{HttpError::Kind::builder, std::nullopt}.to_string()), "builder error");
  EXPECT_EQ((HttpError{HttpError::Kind::request, "http://x/?q=1"}.to_string()),
            "error sending request for url (http://x/?q=1)");
  EXPECT_EQ((HttpError{HttpError::Kind::redirect, "http://x/"}.to_string()),
            "error following redirect for url (http://x/)");
  EXPECT_EQ((HttpError{HttpError::Kind::body, std::nullopt}.to_string()),
            "request or response body error");
  EXPECT_EQ((HttpError{HttpError::Kind::upgrade, std::nullopt}.to_string()),
            "error upgrading connection");
}

}  // namespace
}  // namespace tavlora::net
