// The CSRF handshake as the jar's rules shape it: which stored "csrftoken"
// counts for a request URL, and a jar whose lock is poisoned.
#include <gtest/gtest.h>

#include "api/cookie_jar.h"
#include "api_call.h"
#include "cookie_test_files.h"

namespace tavlora::api {
namespace {

using loopback::RawResponse;
using loopback::RecordedRequest;
using nlohmann::json;

// Any route with no handler gets 200 "{}", so a preflight sets no cookie unless a test registers
// the csrf route.
class CsrfHandshake : public testing_support::ApiCallTest {
 protected:
  void SetUp() override {
    ApiCallTest::SetUp();
    server.otherwise([](const RecordedRequest&) { return RawResponse::text(200, "{}", "application/json"); });
  }
  // Stores `set_cookie` as if the server had set it in answer to `url`.
  void hold(const std::string& set_cookie, const std::string& url) {
    // Puts the cookie straight into the state's jar, with no request to the server.
    state->cookie_jar->store_response_cookies(std::vector<std::string>{set_cookie},
                                              *net::Url::parse(url));
  }
  // Makes the csrf route answer with this Set-Cookie line, so the preflight leaves that cookie in
  // the jar.
  void preflight_sets(const std::string& set_cookie) {
    server.on("/api/v1/auth/csrf/", [set_cookie](const RecordedRequest&) {
      auto response = RawResponse::text(200, "{}", "application/json");
      response.header_lines.push_back("Set-Cookie: " + set_cookie);
      return response;
    });
  }
  // "METHOD target" for each recorded request, in the order they arrived.
  std::vector<std::string> targets() {
    std::vector<std::string> out;
    for (const auto& request : server.requests()) out.push_back(request.method + " " + request.target);
    return out;
  }
};

// When the held cookie yields a token, only the POST goes out and carries it. Otherwise a
// preflight GET runs first; the default route sets no cookie, so the POST then has no X-CSRFToken.
// The Secure case still counts because the server is on loopback.
TEST_F(CsrfHandshake, OnlyAnApplyingCookieNamedExactlyCsrftokenIsTheToken) {
  const std::string site = server.url("/");
  struct Case {
    std::string name, held;  // held: Set-Cookie stored for the server's root
    std::optional<std::string> token;  // none: a preflight runs, and finds none
  } cases[] = {
      {"stored", "csrftoken=abc; Path=/", "abc"},
      {"empty value", "csrftoken=; Path=/", ""},
      {"other letter case", "CSRFToken=abc; Path=/", std::nullopt},
      {"longer name", "csrftoken2=abc; Path=/", std::nullopt},
      {"other path", "csrftoken=abc; Path=/api/v2", std::nullopt},
      {"secure, loopback over http", "csrftoken=abc; Path=/; Secure", "abc"},
      {"expired", "csrftoken=abc; Path=/; Expires=Thu, 01 Jan 2015 00:00:00 GMT", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder per case name, so neither the jar nor the cookie file carries over between cases.
    auto fresh = ApiState::create(folder.path() / c.name, "id");  // an empty jar
    ASSERT_TRUE(fresh);
    state = std::move(*fresh);
    ASSERT_TRUE(set_api_base_url(*state, server.url("/api/v1/")));
    // Drops earlier cases' requests, so the count below covers this case alone.
    server.clear_requests();
    hold(c.held, site);
    answer({{"method", "POST"}, {"path", "items/"}});
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), c.token ? 1u : 2u);
    EXPECT_EQ(requests.back().value("X-CSRFToken"), c.token);
  }
}

TEST_F(CsrfHandshake, ATokenFromTheBaseHostIsNotUsedForAnotherHost) {
  preflight_sets("csrftoken=fresh; Path=/; Max-Age=600");
  // The same server under another host name: the preflight's cookie is
  // host-only to 127.0.0.1.
  const std::string other = "http://localhost:" + std::to_string(server.port());
  answer({{"method", "POST"}, {"path", other + "/api/v1/items/"}});
  EXPECT_EQ(targets(), (std::vector<std::string>{"GET /api/v1/auth/csrf/", "POST /api/v1/items/"}));
  auto post = server.requests().back();
  EXPECT_EQ(post.value("X-CSRFToken"), std::nullopt);
  EXPECT_EQ(post.value("Cookie"), std::nullopt);
  EXPECT_EQ(post.value("Origin"), other);
  EXPECT_EQ(post.value("Referer"), other + "/");
}

// A token with no Max-Age or Expires is sent as header and cookie, but the cookie file stays
// "[]\n" both while the PUT is served and afterwards.
TEST_F(CsrfHandshake, ASessionTokenIsUsedButNotWritten) {
  preflight_sets("csrftoken=session; Path=/");
  std::string file_at_post;
  server.on("/api/v1/items/", [&](const RecordedRequest&) {
    // Reads the file as it stands when the PUT reaches the server, before the call returns.
    file_at_post = testing::read_file(state->cookie_file);
    return RawResponse::text(201, "{}", "application/json");
  });
  answer({{"method", "PUT"}, {"path", "items/"}});
  auto put = server.requests().back();
  EXPECT_EQ(put.value("X-CSRFToken"), "session");
  EXPECT_EQ(put.value("Cookie"), "csrftoken=session");
  EXPECT_EQ(file_at_post, "[]\n");
  EXPECT_EQ(testing::read_file(state->cookie_file), "[]\n");
}

// The preflight's head carries the token and its body stalls. The call must take the token from
// the head and go on without reading the body. The POST then arrives on a second connection, and
// the token, having a Max-Age, reaches the cookie file.
TEST_F(CsrfHandshake, ThePreflightEndsAtItsHeadAndItsConnectionIsNotReused) {
  // The head sets the token; the body never comes.
  server.on("/api/v1/auth/csrf/", [](const RecordedRequest&) {
    auto response = RawResponse::text(200, "{\"never\":\"sent\"}", "application/json");
    response.header_lines.push_back("Set-Cookie: csrftoken=from-head; Path=/; Max-Age=600");
    response.stall_body = true;
    return response;
  });
  auto read = read_api_request({{"method", "POST"}, {"path", "items/"}});
  ASSERT_TRUE(read);
  std::promise<Result<std::string>> outcome;
  auto future = outcome.get_future();
  api_request(state, std::move(*read), pool,
              [&outcome](Result<std::string> result) { outcome.set_value(std::move(result)); });
  // Twenty seconds bounds the wait, so a call stuck on the stalled body fails the test instead of
  // hanging it.
  if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    server.drop_connections();  // lets the call end before the fixture goes
    future.wait();
    FAIL() << "the call waited for the preflight's body";
  }
  auto result = future.get();
  ASSERT_TRUE(result) << result.error();
  // The POST is served by the default route, which answers 200.
  EXPECT_EQ(nlohmann::json::parse(*result)["status"], 200);
  EXPECT_EQ(targets(), (std::vector<std::string>{"GET /api/v1/auth/csrf/", "POST /api/v1/items/"}));
  EXPECT_EQ(server.requests().back().value("X-CSRFToken"), "from-head");
  EXPECT_EQ(server.connection_count(), 2u);
  EXPECT_NE(testing::read_file(state->cookie_file).find("from-head"), std::string::npos);
}

// The poisoned jar finds no held token, so the preflight runs and the POST goes out with neither
// Cookie nor token. The call's result is still the lock error.
TEST_F(CsrfHandshake, APoisonedJarFindsNoTokenAndFailsTheSave) {
  hold("csrftoken=abc; Path=/", server.url("/"));
  EXPECT_ANY_THROW(state->cookie_jar->with_store([](CookieStore&) { throw 1; }));
  auto result = call({{"method", "POST"}, {"path", "items/"}});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "cookie store lock poisoned");
  // The preflight ran, and the main request went out without any cookie.
  EXPECT_EQ(targets(), (std::vector<std::string>{"GET /api/v1/auth/csrf/", "POST /api/v1/items/"}));
  EXPECT_EQ(server.requests().back().value("Cookie"), std::nullopt);
  EXPECT_EQ(server.requests().back().value("X-CSRFToken"), std::nullopt);
}

}  // namespace
}  // namespace tavlora::api
