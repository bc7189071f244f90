// The jar as the HTTP client's cookie provider, against a real server: what
// a server sets comes back on the next requests, redirects included, and
// survives a restart when it is persistent.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "api/cookie_file.h"
#include "cookie_test_files.h"
#include "loopback_server.h"
#include "net/http_client.h"

namespace tavlora::api {
namespace {

using loopback::LoopbackServer;
using loopback::RawResponse;
using loopback::RecordedRequest;

// Builds a 200 "ok" response carrying one Set-Cookie header line per given cookie.
RawResponse setting(std::vector<std::string> cookies) {
  RawResponse response = RawResponse::text(200, "ok");
  for (std::string& cookie : cookies) response.header_lines.push_back("Set-Cookie: " + cookie);
  return response;
}

class CookieLoopbackTest : public ::testing::Test {
 protected:
  // The old client is destroyed before the new one is created on the jar. value() throws if create
  // fails.
  void start(std::shared_ptr<CookieJar> jar) {
    jar_ = std::move(jar);
    client_.reset();
    client_ = std::move(net::HttpClient::create(jar_).value());
  }
  // The Cookie field the server received, or "" without one.
  std::string get(const std::string& url) {
    // Blocks until send's callback fires. The Cookie value returned is from the last recorded
    // request, which is the final hop when redirects were followed.
    std::promise<bool> done;
    client_->send(net::HttpRequest("GET", *net::Url::parse(url)),
                  [&](auto outcome) { done.set_value(outcome.has_value()); });
    EXPECT_TRUE(done.get_future().get()) << url;
    return server_.requests().back().value("Cookie").value_or("");
  }

  LoopbackServer server_;
  std::shared_ptr<CookieJar> jar_ = std::make_shared<CookieJar>();
  std::unique_ptr<net::HttpClient> client_;
};

// Secure, Partitioned and SameSite=None cookies are all stored from plain http and sent back on
// it, for both loopback host names, with names in order.
TEST_F(CookieLoopbackTest, SecureCookiesTravelOverPlainHttpToLoopback) {
  start(jar_);
  server_.on("/set", [](const RecordedRequest&) {
    return setting({"secure=1; Secure; Path=/", "partitioned=1; Partitioned; Path=/",
                    "lax=1; SameSite=None; Path=/"});
  });
  for (std::string host : {"127.0.0.1", "localhost"}) {
    std::string base = "http://" + host + ":" + std::to_string(server_.port());
    get(base + "/set");
    EXPECT_EQ(get(base + "/next"), "lax=1; partitioned=1; secure=1") << host;
  }
}

// The redirect's Set-Cookie is stored before /home is requested, exactly once, so the cookie
// appears on the hop that get reports.
TEST_F(CookieLoopbackTest, EveryHopStoresAndSendsCookies) {
  start(jar_);
  server_.on("/login", [](const RecordedRequest&) {
    RawResponse response = RawResponse::redirect(302, "/home");
    response.header_lines.push_back("Set-Cookie: sessionid=abc; Path=/; HttpOnly");
    return response;
  });
  EXPECT_EQ(get(server_.url("/login")), "sessionid=abc");
  EXPECT_EQ(server_.requests_to("/home").size(), 1u);
}

// "bad" has no "=" and is ignored without harming the others. Max-Age 0 and -1 both delete the
// held cookie. Afterwards only "c" is left, a session cookie, so the save writes an empty array.
TEST_F(CookieLoopbackTest, AnExpiredCookieFromTheServerDeletesTheHeldOne) {
  start(jar_);
  server_.on("/set", [](const RecordedRequest&) {
    return setting({"a=1; Max-Age=60; Path=/", "b=1; Path=/", "bad", "c=2; Path=/"});
  });
  server_.on("/forget", [](const RecordedRequest&) {
    return setting({"a=; Max-Age=0; Path=/", "b=; Max-Age=-1; Path=/"});
  });
  get(server_.url("/set"));
  EXPECT_EQ(get(server_.url("/check")), "a=1; b=1; c=2");
  get(server_.url("/forget"));
  EXPECT_EQ(get(server_.url("/check")), "c=2");
  // Nor is it written.
  testing_support::TempDir folder;
  ASSERT_TRUE(save_cookies(*jar_, folder / "cookies.json").outcome);
  EXPECT_EQ(testing::read_file(folder / "cookies.json"), "[]\n");
}

// After the save, a fresh client on a freshly loaded jar sends only the cookies with Max-Age or
// Expires; the session cookie "tab" is gone.
TEST_F(CookieLoopbackTest, ARestartKeepsOnlyPersistentCookies) {
  testing_support::TempDir folder;
  std::filesystem::path file = folder / "cookies.json";
  start(std::move(load_cookie_jar(file).value()));
  server_.on("/login", [](const RecordedRequest&) {
    return setting({"sessionid=abc; Path=/; Max-Age=1209600; HttpOnly; SameSite=Lax",
                    "csrftoken=tok; Path=/; Expires=Fri, 31 Dec 9999 23:59:59 GMT", "tab=1; Path=/"});
  });
  get(server_.url("/login"));
  EXPECT_EQ(get(server_.url("/x")), "csrftoken=tok; sessionid=abc; tab=1");
  ASSERT_TRUE(save_cookies(*jar_, file).outcome);

  start(std::move(load_cookie_jar(file).value()));
  EXPECT_EQ(get(server_.url("/x")), "csrftoken=tok; sessionid=abc");
}

// Six threads each make 15 requests that set w<worker>=<round>. After each response, a thread
// reads the jar and saves the file, so saves race with stores. Each thread's last save follows its
// round-14 response, and the last save of all follows every thread's, so the loaded file must show
// round 14 for each worker.
TEST_F(CookieLoopbackTest, ConcurrentRequestsAndSavesShareOneJar) {
  testing_support::TempDir folder;
  std::filesystem::path file = folder / "cookies.json";
  start(jar_);
  server_.otherwise([](const RecordedRequest& request) {
    // "/set/<worker>/<round>"
    std::string rest = request.path.substr(5);
    std::string worker = rest.substr(0, rest.find('/'));
    return setting({"w" + worker + "=" + rest.substr(rest.find('/') + 1) + "; Path=/; Max-Age=600"});
  });
  constexpr int kWorkers = 6, kRounds = 15;
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (int round = 0; round < kRounds; ++round) {
        std::promise<void> done;
        client_->send(net::HttpRequest("GET", *net::Url::parse(server_.url(
                          "/set/" + std::to_string(w) + "/" + std::to_string(round)))),
                      [&](auto) { done.set_value(); });
        // Waiting here makes each round's cookie stored before that thread reads and saves.
        done.get_future().get();
        (void)jar_->find_csrf_token(*net::Url::parse(server_.url("/")));
        EXPECT_TRUE(save_cookies(*jar_, file).outcome);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();

  auto loaded = load_cookie_jar(file);
  ASSERT_TRUE(loaded);
  EXPECT_EQ((*loaded)->cookie_header(*net::Url::parse(server_.url("/"))),
            "w0=14; w1=14; w2=14; w3=14; w4=14; w5=14");
}

}  // namespace
}  // namespace tavlora::api
