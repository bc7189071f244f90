// Redirects followed by the client's own loop, and the cookie provider's
// part in every hop.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "http_test_support.h"
#include "net/http_client.h"

namespace tavlora::net {
namespace {

using namespace testing;

// Keeps name=value per host and logs every call the client makes.
class TinyJar : public CookieProvider {
 public:
  // The cookie name is the part before '=', and the stored pair is the part before ';', so
  // attributes are dropped: "sid=abc; Path=/" is stored under "sid" as "sid=abc". A later cookie
  // with the same name on the same host replaces the earlier one.
  void store_response_cookies(std::span<const std::string> values, const Url& url) override {
    std::lock_guard lock(mutex_);
    auto& cookies = by_host_[std::string(*url.host())];
    for (const std::string& v : values) {
      log_.push_back("store " + v + " from " + url.href());
      cookies[v.substr(0, v.find('='))] = v.substr(0, v.find(';'));
    }
  }
  // Returns nullopt for a host with nothing stored, so the first request to a host goes out
  // without a Cookie from the jar. Otherwise it joins the pairs in the map's name order with "; ",
  // for example "csrftoken=t1; seen=1; sid=abc".
  std::optional<std::string> cookie_header(const Url& url) override {
    std::lock_guard lock(mutex_);
    log_.push_back("ask " + url.href());
    auto it = by_host_.find(std::string(*url.host()));
    if (it == by_host_.end()) return std::nullopt;
    std::string header;
    for (const auto& [name, pair] : it->second) header += (header.empty() ? "" : "; ") + pair;
    return header;
  }
  // Returns a copy taken under the lock, since the client calls into the jar from its own thread.
  std::vector<std::string> log() {
    std::lock_guard lock(mutex_);
    return log_;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::map<std::string, std::string>> by_host_;
  std::vector<std::string> log_;
};

class RedirectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // jar is initialised as a member before SetUp runs, and the client is handed a shared owner of
    // it.
    client = std::move(*HttpClient::create(jar));
    server.otherwise([](const RecordedRequest& r) { return RawResponse::text(200, r.target); });
  }
  std::shared_ptr<TinyJar> jar = std::make_shared<TinyJar>();
  LoopbackServer server;
  std::unique_ptr<HttpClient> client;
};

TEST_F(RedirectTest, MethodAndBodyPerStatus) {
  struct Case {
    std::uint16_t status;
    std::string method;
    std::string method_after;
    bool keeps_body;
  };
  // 301 and 302 turn POST into GET and drop the body, and 303 does so for every method but HEAD.
  // PUT on a 301 and a lower-case "post" on a 302 keep their method and body, since only the exact
  // spelling "POST" is rewritten. 307 and 308 keep everything.
  const Case cases[] = {
      {301, "POST", "GET", false}, {302, "POST", "GET", false},  {303, "POST", "GET", false},
      {303, "PUT", "GET", false},  {303, "HEAD", "HEAD", false}, {301, "PUT", "PUT", true},
      {302, "post", "post", true}, {307, "POST", "POST", true},  {308, "PATCH", "PATCH", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.method);
    server.clear_requests();
    server.on("/dir/from",
              [&c](const RecordedRequest&) { return RawResponse::redirect(c.status, "to?x=1"); });
    HttpRequest r(c.method, url_of(server.url("/dir/from")));
    r.append_header("X-Other", "kept");
    if (c.method != "HEAD") {
      r.append_header("Content-Type", "application/json");
      r.append_header("Content-Length", "2");
      r.set_body("{}");
    }
    auto outcome = fetch(*client, std::move(r));
    ASSERT_TRUE(outcome) << error_text(outcome);
    EXPECT_EQ(outcome->url.href(), server.url("/dir/to?x=1"));

    auto hops = server.requests();
    ASSERT_EQ(hops.size(), 2u);
    const RecordedRequest& after = hops[1];
    EXPECT_EQ(after.method, c.method_after);
    EXPECT_EQ(after.target, "/dir/to?x=1");
    EXPECT_EQ(after.value("X-Other"), "kept");
    if (c.keeps_body) {
      EXPECT_EQ(after.body, "{}");
      EXPECT_EQ(after.values("Content-Type"), std::vector<std::string>{"application/json"});
      EXPECT_EQ(after.values("Content-Length"), std::vector<std::string>{"2"});
    } else {
      EXPECT_EQ(after.body, "");
      EXPECT_FALSE(after.value("Content-Type"));
      // Dropping the body also drops the two fields that describe it, while X-Other survives.
      EXPECT_FALSE(after.value("Content-Length"));
    }
  }
}

TEST_F(RedirectTest, RedirectThatDropsTheBodyDropsItsTransferEncoding) {
  server.on("/chunked", [](const RecordedRequest&) {
    RawResponse r = RawResponse::redirect(303, "/plain");
    r.close = true;  // the chunked body stays unread by this server
    return r;
  });
  HttpRequest r("POST", url_of(server.url("/chunked")));
  r.append_header("Transfer-Encoding", "chunked");
  r.set_body("{}");
  auto outcome = fetch(*client, std::move(r));
  ASSERT_TRUE(outcome) << error_text(outcome);
  EXPECT_EQ(outcome->body, "/plain");
  // requests_to picks the second hop out of the recorded requests.
  RecordedRequest after = server.requests_to("/plain").at(0);
  EXPECT_EQ(after.method, "GET");
  EXPECT_FALSE(after.value("Transfer-Encoding"));
}

TEST_F(RedirectTest, TenRedirectsAreFollowedAndTheEleventhFails) {
  for (int i = 0; i < 11; ++i) {
    // The loop also registers "/hop/10" as a redirect; the next line registers it again as the
    // final text answer.
    server.on("/hop/" + std::to_string(i), [i](const RecordedRequest&) {
      return RawResponse::redirect(302, "/hop/" + std::to_string(i + 1));
    });
  }
  server.on("/hop/10", [](const RecordedRequest&) { return RawResponse::text(200, "ten"); });
  auto ten = fetch(*client, HttpRequest("GET", url_of(server.url("/hop/0"))));
  ASSERT_TRUE(ten) << error_text(ten);
  EXPECT_EQ(ten->body, "ten");

  server.on("/hop/-1", [](const RecordedRequest&) { return RawResponse::redirect(302, "/hop/0"); });
  auto eleven = fetch(*client, HttpRequest("GET", url_of(server.url("/hop/-1"))));
  // Starting at "/hop/-1" makes eleven redirects. The error names "/hop/10", the location the
  // eleventh redirect pointed to.
  EXPECT_EQ(error_text(eleven), "error following redirect for url (" + server.url("/hop/10") + ")");
}

TEST_F(RedirectTest, RedirectWithoutLocationIsTheAnswer) {
  server.on("/nowhere", [](const RecordedRequest&) { return RawResponse::text(302, "stay"); });
  auto outcome = fetch(*client, HttpRequest("GET", url_of(server.url("/nowhere"))));
  ASSERT_TRUE(outcome) << error_text(outcome);
  EXPECT_EQ(outcome->status, 302);
  EXPECT_EQ(outcome->body, "stay");
}

TEST_F(RedirectTest, CredentialsStayWithTheirOrigin) {
  LoopbackServer other;
  other.otherwise([](const RecordedRequest&) { return RawResponse::text(200, "other"); });
  std::string elsewhere = "http://localhost:" + std::to_string(other.port()) + "/land";
  server.on("/away", [&](const RecordedRequest&) { return RawResponse::redirect(307, elsewhere); });
  server.on("/near", [](const RecordedRequest&) { return RawResponse::redirect(307, "/land"); });

  for (const char* path : {"/away", "/near"}) {
    HttpRequest r("GET", url_of(server.url(path)));
    r.append_header("Authorization", "Bearer secret");
    r.append_header("Cookie", "mine=1");
    r.append_header("Proxy-Authorization", "Basic x");
    r.append_header("X-Keep", "1");
    auto outcome = fetch(*client, std::move(r));
    ASSERT_TRUE(outcome) << error_text(outcome);
  }
  RecordedRequest far = other.requests().at(0);
  EXPECT_EQ(far.value("X-Keep"), "1");
  for (const char* name : {"Authorization", "Cookie", "Proxy-Authorization"}) {
    EXPECT_FALSE(far.value(name)) << name;
  }
  // On the same origin the caller's credentials go through unchanged. The jar has nothing stored,
  // so it adds no cookies of its own.
  RecordedRequest near = server.requests_to("/land").at(0);
  EXPECT_EQ(near.value("Authorization"), "Bearer secret");
  EXPECT_EQ(near.value("Cookie"), "mine=1");
}

TEST_F(RedirectTest, CookieProviderServesAndStoresEveryHop) {
  server.on("/login", [](const RecordedRequest&) {
    RawResponse r = RawResponse::redirect(303, "/home");
    r.header_lines.push_back("Set-Cookie: sid=abc; Path=/");
    r.header_lines.push_back("Set-Cookie: csrftoken=t1");
    return r;
  });
  server.on("/home", [](const RecordedRequest& req) {
    RawResponse r = RawResponse::text(200, req.value("Cookie").value_or("none"));
    r.header_lines.push_back("Set-Cookie: seen=1");
    return r;
  });
  HttpRequest r("POST", url_of(server.url("/login")));
  r.set_body("user=x");
  auto outcome = fetch(*client, std::move(r));
  ASSERT_TRUE(outcome) << error_text(outcome);
  // "/home" echoes the Cookie it received: both pairs from the redirect's Set-Cookie lines, in the
  // jar's name order.
  EXPECT_EQ(outcome->body, "csrftoken=t1; sid=abc");
  EXPECT_FALSE(server.requests_to("/login").at(0).value("Cookie"));

  std::vector<std::string> expected = {
      "ask " + server.url("/login"),
      "store sid=abc; Path=/ from " + server.url("/login"),
      "store csrftoken=t1 from " + server.url("/login"),
      "ask " + server.url("/home"),
      "store seen=1 from " + server.url("/home"),
  };
  // For each hop the jar is asked before the request and given the Set-Cookie values after the
  // answer, in that order.
  EXPECT_EQ(jar->log(), expected);

  // The next request carries what the last hop stored.
  auto again = fetch(*client, HttpRequest("GET", url_of(server.url("/home"))));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->body, "csrftoken=t1; seen=1; sid=abc");
}

TEST(CookieProvider, CookieHeaderThatWouldBreakTheHeadIsNotSent) {
  struct Fixed : CookieProvider {
    void store_response_cookies(std::span<const std::string>, const Url&) override {}
    std::optional<std::string> cookie_header(const Url&) override { return "a=1\r\nX-Injected: 1"; }
  };
  LoopbackServer server;
  auto client = std::move(*HttpClient::create(std::make_shared<Fixed>()));
  // The server here has no handler, so the answer is 404, yet the outcome is still truthy. A CR LF
  // in the provider's value drops the whole Cookie field instead of splitting it into an extra
  // header line.
  ASSERT_TRUE(fetch(*client, HttpRequest("GET", url_of(server.url("/")))));
  RecordedRequest sent = server.requests().at(0);
  EXPECT_FALSE(sent.value("Cookie"));
  EXPECT_FALSE(sent.value("X-Injected"));
}

}  // namespace
}  // namespace tavlora::net
