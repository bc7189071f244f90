// The client against a real server on the loopback interface.
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "http_test_support.h"

namespace tavlora::net {
namespace {

using namespace testing;

// Each test gets its own server and client. Any path without a handler answers 200 with the
// request target as its body, so a body such as "/m?x=1" shows exactly which target reached the
// server.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The argument is the cookie provider, and none is given here. A failed create stops the test
    // in SetUp with the error printed, so the test body never runs.
    auto created = HttpClient::create(nullptr);
    ASSERT_TRUE(created) << created.error();
    client = std::move(*created);
    server.otherwise([](const RecordedRequest& r) { return RawResponse::text(200, r.target); });
  }
  // Fetches a path on this fixture's server and hands back the finished outcome. The
  // multi-threaded test below calls it from several threads at once on the same client.
  Outcome get(const std::string& path) {
    return fetch(*client, HttpRequest("GET", url_of(server.url(path))));
  }

  // The server is declared before the client, so the client is destroyed first and lets go of its
  // connections before the server's destructor closes the rest.
  LoopbackServer server;
  std::unique_ptr<HttpClient> client;
};

// The head as it went on the wire, after the request line.
std::string head_fields(const RecordedRequest& r) {
  // Skips the request line and its CR LF, then keeps everything up to and including the CR LF of
  // the last field, but not the blank line. For "GET / HTTP/1.1\r\nHost: h\r\n\r\n", start is 16,
  // the blank line is found at 23, and the length is 23 + 2 - 16 = 9, giving "Host: h\r\n".
  std::size_t start = r.raw.find("\r\n") + 2;
  return r.raw.substr(start, r.raw.find("\r\n\r\n") + 2 - start);
}

TEST_F(HttpClientTest, HeaderFieldsGoOutGroupedByNameInFirstAppearanceOrder) {
  HttpRequest r("POST", url_of(server.url("/echo")));
  r.append_header("X-First", "1");
  r.append_header("Origin", "https://a.test");
  r.append_header("Referer", "https://a.test/");
  r.append_header("origin", "https://b.test");
  r.append_header("X-Bytes", "tab\there \xc3\xa9");
  r.append_header("X-Empty", "");
  r.append_header("X-Blank", " \t");  // reads as empty on the far side, but is sent
  r.append_header("Content-Type", "application/json");
  r.set_body("{\"a\":1}");
  auto outcome = fetch(*client, std::move(r));
  ASSERT_TRUE(outcome) << error_text(outcome);

  RecordedRequest sent = server.requests().at(0);
  EXPECT_EQ(sent.raw.substr(0, sent.raw.find("\r\n")), "POST /echo HTTP/1.1");
  // Host and Accept come first. The caller's fields follow in first-appearance order, with a
  // second spelling folded under the first ("origin" goes out as "Origin"). Empty and blank values
  // go out as "Name:" with no space, and Content-Length, 7 for {"a":1}, comes last.
  EXPECT_EQ(head_fields(sent), "Host: 127.0.0.1:" + std::to_string(server.port()) +
                                   "\r\n"
                                   "Accept: */*\r\n"
                                   "X-First: 1\r\n"
                                   "Origin: https://a.test\r\n"
                                   "Origin: https://b.test\r\n"
                                   "Referer: https://a.test/\r\n"
                                   "X-Bytes: tab\there \xc3\xa9\r\n"
                                   "X-Empty:\r\n"
                                   "X-Blank:\r\n"
                                   "Content-Type: application/json\r\n"
                                   "Content-Length: 7\r\n");
  EXPECT_EQ(sent.body, "{\"a\":1}");
}

TEST_F(HttpClientTest, CallersAcceptReplacesTheDefault) {
  HttpRequest r("GET", url_of(server.url("/")));
  r.append_header("accept", "application/json");
  ASSERT_TRUE(fetch(*client, std::move(r)));
  EXPECT_EQ(server.requests().at(0).values("Accept"), std::vector<std::string>{"application/json"});
}

TEST_F(HttpClientTest, MethodsGoOutWithTheirSpellingAndExactBody) {
  struct Case {
    std::string method;
    std::optional<std::string> body;
    std::optional<std::string> content_length;  // as sent
  };
  // A Content-Length goes out only when a body is set or the method is POST, which gets "0" even
  // without one. The method keeps its spelling, so "get" stays lower case. The PUT body is built
  // with an explicit size because it holds a NUL byte.
  const Case cases[] = {
      {"GET", std::nullopt, std::nullopt},
      {"get", std::nullopt, std::nullopt},
      {"GET", "a body on a GET", "15"},
      {"PROPFIND", "<x/>", "4"},
      {"POST", std::nullopt, "0"},
      {"PUT", std::string("\0\x01\xff", 3), "3"},
      {"DELETE", std::nullopt, std::nullopt},
      {"OPTIONS", std::nullopt, std::nullopt},
      {"HEAD", std::nullopt, std::nullopt},
      // The answer to a HEAD has no body, whatever its Content-Length says.
      {"HEAD", "a body on a HEAD", "16"},
  };
  for (const Case& c : cases) {
    // Cleared on every pass so that at(0) below is this case's request.
    server.clear_requests();
    HttpRequest r(c.method, url_of(server.url("/m?x=1")));
    if (c.body) r.set_body(*c.body);
    auto outcome = fetch(*client, std::move(r));
    ASSERT_TRUE(outcome) << c.method << ": " << error_text(outcome);
    EXPECT_EQ(outcome->body, c.method == "HEAD" ? "" : "/m?x=1") << c.method;
    EXPECT_FALSE(outcome->body_failed) << c.method;
    RecordedRequest sent = server.requests().at(0);
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.target, "/m?x=1");
    EXPECT_EQ(sent.body, c.body.value_or("")) << c.method;
    // Both sides are optionals: nullopt means the field must be absent, not that it is empty.
    EXPECT_EQ(sent.value("Content-Length"), c.content_length) << c.method;
    // No field the caller did not ask for.
    for (const char* name : {"Content-Type", "User-Agent", "Accept-Encoding", "Expect", "Cookie"}) {
      EXPECT_FALSE(sent.value(name)) << c.method << " sent " << name;
    }
  }
}

TEST_F(HttpClientTest, ResponseHeaderMapKeepsEveryValueInFirstAppearanceOrder) {
  server.on("/h", [](const RecordedRequest&) {
    RawResponse r;
    // Names come back lower-cased and grouped at their first appearance, with every value kept in
    // order, so the second Content-Type does not replace the first. Blanks around a value are
    // trimmed, but inner tabs and raw bytes stay. The folded lines join with single blanks, and
    // the Content-Length the server adds for "ok" appears last.
    r.header_lines = {"Set-Cookie: a=1",         "Content-Type: text/plain", "SET-COOKIE: b=2",
                      "X-Raw: caf\xc3\xa9 \x7f", "X-Tab:\tone\ttwo  ",       "set-cookie: c=3",
                      "Content-Type: text/html",
                      // An old-style folded value is one value, its line breaks read as blanks.
                      "X-Folded: one", " two: 2", "\tthree"};
    r.body = "ok";
    return r;
  });
  auto outcome = get("/h");
  ASSERT_TRUE(outcome) << error_text(outcome);
  EXPECT_EQ(outcome->status, 200);
  std::vector<std::pair<std::string, std::vector<std::string>>> seen;
  for (const auto& e : outcome->headers.entries()) seen.emplace_back(e.name, e.values);
  decltype(seen) expected = {
      {"set-cookie", {"a=1", "b=2", "c=3"}},
      {"content-type", {"text/plain", "text/html"}},
      {"x-raw", {"caf\xc3\xa9 \x7f"}},
      {"x-tab", {"one\ttwo"}},
      {"x-folded", {"one two: 2 three"}},
      {"content-length", {"2"}},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(outcome->body, "ok");
  // There is no redirect here, so the final URL is the one requested.
  EXPECT_EQ(outcome->url.href(), server.url("/h"));
}

TEST_F(HttpClientTest, FailedRequestCompletesWithBuilderErrorAndSendsNothing) {
  // A name with a space and a value with a line feed both fail before anything goes out. The error
  // repeats the whole URL, query included, and the counts below show that no connection was even
  // opened.
  for (const auto& [name, value] :
       {std::pair<std::string, std::string>{"Bad Name", "v"}, {"X-Ok", "line\nfeed"}}) {
    HttpRequest r("POST", url_of(server.url("/never?q=1")));
    r.append_header(name, value);
    r.set_body("{}");
    auto outcome = fetch(*client, std::move(r));
    EXPECT_EQ(error_text(outcome), "builder error for url (" + server.url("/never?q=1") + ")");
  }
  EXPECT_EQ(server.request_count(), 0u);
  EXPECT_EQ(server.connection_count(), 0u);
}

TEST_F(HttpClientTest, CallersFramingFieldsMustDescribeTheBodySent) {
  // A Content-Length that is not the body's size, or a Transfer-Encoding
  // with no body, would leave the server reading the wrong bytes as the next
  // request or waiting for bytes that never come.
  struct Case {
    std::string method;
    std::optional<std::string> body;
    std::string name, value;
    bool sent;
  };
  // A caller's Content-Length is accepted only if it equals the body's size (no body counts as 0,
  // even on GET). It then goes out once, not next to a second one added by the client. A
  // Transfer-Encoding with no body is refused outright.
  const Case cases[] = {
      {"POST", "hello", "Content-Length", "5", true},
      {"POST", std::nullopt, "content-length", "0", true},
      {"GET", std::nullopt, "Content-Length", "0", true},
      {"POST", "hello", "Content-Length", "2", false},
      {"POST", "hello", "Content-Length", "50", false},
      {"POST", std::nullopt, "Content-Length", "1", false},
      {"GET", std::nullopt, "Content-Length", "7", false},
      {"GET", std::nullopt, "Transfer-Encoding", "chunked", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.name + ": " + c.value);
    server.clear_requests();
    HttpRequest r(c.method, url_of(server.url("/f")));
    r.append_header(c.name, c.value);
    if (c.body) r.set_body(*c.body);
    auto outcome = fetch(*client, std::move(r));
    if (c.sent) {
      ASSERT_TRUE(outcome) << error_text(outcome);
      RecordedRequest sent = server.requests().at(0);
      EXPECT_EQ(sent.body, c.body.value_or(""));
      EXPECT_EQ(sent.values("Content-Length"), std::vector<std::string>{c.value});
    } else {
      EXPECT_EQ(error_text(outcome), "builder error for url (" + server.url("/f") + ")");
      EXPECT_EQ(server.request_count(), 0u);
    }
  }
}

TEST_F(HttpClientTest, SchemeTheClientDoesNotServeIsABuilderError) {
  auto outcome = fetch(*client, HttpRequest("GET", url_of("ftp://127.0.0.1/file")));
  EXPECT_EQ(error_text(outcome), "builder error for url (ftp://127.0.0.1/file)");
}

TEST_F(HttpClientTest, FailuresBeforeTheHeadAreErrorsSendingRequest) {
  std::string closed_port;
  {
    LoopbackServer gone;
    closed_port = gone.url("/x?y=1");
  }
  server.on("/hang", [](const RecordedRequest&) { return RawResponse::no_answer(); });
  // HTTPS to the plain server: it receives a TLS handshake, which is not HTTP, and hangs up.
  // keep_silent_on_other_protocols is not called here.
  std::string tls_to_plain = "https://127.0.0.1:" + std::to_string(server.port()) + "/tls";
  for (const std::string& url : {closed_port, server.url("/hang"), tls_to_plain}) {
    auto outcome = fetch(*client, HttpRequest("GET", url_of(url)));
    EXPECT_EQ(error_text(outcome), "error sending request for url (" + url + ")");
  }
}

TEST_F(HttpClientTest, ARequestTheServerHungUpOnIsNeverSentAgain) {
  // On a reused connection a server that reads the request and closes gives
  // no answer; the request must not reach it a second time.
  server.on("/once", [](const RecordedRequest&) { return RawResponse::no_answer(); });
  // The loop variable is copied so that it can be compared with "POST". Each pass warms up again
  // because the previous pass's connection was closed by the server.
  for (const std::string method : {"POST", "GET"}) {
    SCOPED_TRACE(method);
    ASSERT_TRUE(get("/warm"));  // leaves a keep-alive connection
    server.clear_requests();
    HttpRequest r(method, url_of(server.url("/once")));
    r.append_header("X-CSRFToken", "t");
    if (method == "POST") r.set_body("{}");
    auto outcome = fetch(*client, std::move(r));
    EXPECT_EQ(error_text(outcome), "error sending request for url (" + server.url("/once") + ")");
    // Exactly one arrival proves that the client did not retry on a new connection, for POST as
    // well as for GET.
    EXPECT_EQ(server.requests_to("/once").size(), 1u);
  }
}

TEST_F(HttpClientTest, AResponseFieldNameThatIsNoTokenIsAMalformedResponse) {
  // Each line breaks the token rule in a different way: non-ASCII bytes, a blank inside or before
  // the colon, a control byte, an empty name, no colon, or a separator such as '"' or '@'. All of
  // them fail with the same error as a connection failure.
  const std::string lines[] = {
      "Caf\xc3\xa9: 1", "X-High\xff: 1", "Two Words: 1", "X-Spaced : 1", "X-Ctl\x01: 1",
      ": no name", "no colon at all", "X-Quote\": 1", "X-At@: 1",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    // Each pass registers "/bad" again with that pass's line, captured by value.
    server.on("/bad", [line](const RecordedRequest&) {
      RawResponse r = RawResponse::text(200, "body");
      r.header_lines.push_back(line);
      return r;
    });
    auto outcome = get("/bad");
    EXPECT_EQ(error_text(outcome), "error sending request for url (" + server.url("/bad") + ")");
  }
  // A malformed answer on the way to the target is no answer either.
  server.on("/via", [](const RecordedRequest&) {
    RawResponse r = RawResponse::redirect(302, "/fine");
    r.header_lines.push_back("Bad Name: 1");
    return r;
  });
  // The error names the redirecting URL, not "/fine", because the bad head is rejected before its
  // Location is followed.
  EXPECT_EQ(error_text(get("/via")), "error sending request for url (" + server.url("/via") + ")");
  // Every token byte passes.
  server.on("/good", [](const RecordedRequest&) {
    RawResponse r = RawResponse::text(200, "body");
    r.header_lines.push_back("!#$%&'*+-.^_`|~09azAZ: 1");
    return r;
  });
  auto good = get("/good");
  ASSERT_TRUE(good) << error_text(good);
  // The lookup uses the lower-cased name, so "AZ" is found as "az".
  EXPECT_TRUE(good->headers.find("!#$%&'*+-.^_`|~09azaz"));
}

TEST_F(HttpClientTest, BodyCutShortAfterTheHeadIsAResponseWithFailedBody) {
  // Announced sizes no memory can hold must not bring the client down.
  for (std::size_t announced : {std::size_t{1000}, std::size_t{1} << 50, std::size_t{9'000'000'000'000'000'000u}}) {
    server.on("/cut", [announced](const RecordedRequest&) {
      RawResponse r = RawResponse::cut_short("only part", announced);
      r.header_lines.push_back("Set-Cookie: kept=1");
      return r;
    });
    auto outcome = get("/cut");
    ASSERT_TRUE(outcome) << error_text(outcome);
    EXPECT_EQ(outcome->status, 200);
    EXPECT_TRUE(outcome->body_failed) << announced;
    // A cut-short body still yields a successful outcome: the status and header fields parsed
    // before the cut are kept, and only body_failed is set.
    ASSERT_TRUE(outcome->headers.find("set-cookie"));
  }

  // The cut connection was closed by the server, so this request has to succeed on a fresh one and
  // get its whole body.
  auto whole = get("/after");
  ASSERT_TRUE(whole) << error_text(whole);
  EXPECT_FALSE(whole->body_failed);
  EXPECT_EQ(whole->body, "/after");
}

TEST_F(HttpClientTest, AskedForTheHeadOnlyItEndsThereAndClosesTheConnection) {
  server.on("/moved", [](const RecordedRequest&) { return RawResponse::redirect(302, "/stalled"); });
  server.on("/stalled", [](const RecordedRequest&) {
    RawResponse r = RawResponse::text(200, "a body never sent");
    r.stall_body = true;
    return r;
  });
  std::promise<Outcome> promise;
  // Receive::head asks for the outcome once the head of the final hop is in. The redirect from
  // "/moved" is still followed, and "/stalled" sends its head but never its body.
  client->send(HttpRequest("GET", url_of(server.url("/moved"))),
               [&promise](Outcome o) { promise.set_value(std::move(o)); }, Receive::head);
  auto future = promise.get_future();
  // If the send is still waiting after 20 seconds, dropping the server's connections ends it so
  // the future becomes ready, and the test then fails instead of hanging.
  if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    server.drop_connections();
    future.wait();
    FAIL() << "the send waited for the body";
  }
  Outcome outcome = future.get();
  ASSERT_TRUE(outcome) << error_text(outcome);
  EXPECT_EQ(outcome->status, 200);
  EXPECT_EQ(outcome->url.href(), server.url("/stalled"));
  EXPECT_EQ(outcome->body, "");
  EXPECT_FALSE(outcome->body_failed);
  // Neither connection is taken again.
  ASSERT_TRUE(get("/next"));
  // A count of 3 holds only if "/next" opened a connection of its own instead of reusing one left
  // by the head-only exchange.
  EXPECT_EQ(server.connection_count(), 3u);
}

TEST_F(HttpClientTest, ConnectionsAreReusedAndReplacedWhenTheServerClosesThem) {
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(get("/r"));
  // Five requests on one connection show keep-alive reuse. After the drop, the next request
  // succeeds on a second connection without reporting the stale one as an error.
  EXPECT_EQ(server.connection_count(), 1u);
  server.drop_connections();
  auto after = get("/r");
  ASSERT_TRUE(after) << error_text(after);
  EXPECT_EQ(server.connection_count(), 2u);
}

// More requests than the client opens connections for: the others wait for
// one, and every request gets its own answer. The server holds its answers
// until as many requests as the client may have open have arrived, so that
// every connection is busy while the rest are sent.
TEST_F(HttpClientTest, HundredsInFlightEachMatchedToItsAnswer) {
  // 144 more requests than the client may open connections for, so at least that many must queue.
  constexpr int kRequests = HttpClient::max_connections + 144;
  std::mutex mutex;
  std::condition_variable all_done;
  int finished = 0;
  int arrived = 0;
  std::condition_variable all_busy;
  server.otherwise([&](const RecordedRequest& r) {
    std::unique_lock lock(mutex);
    // The request that brings the count up to max_connections wakes the ones already waiting, and
    // its own wait returns at once through the predicate. The 30-second limit keeps the handlers
    // from blocking for good if fewer connections ever arrive.
    if (++arrived >= HttpClient::max_connections) all_busy.notify_all();
    all_busy.wait_for(lock, std::chrono::seconds(30),
                      [&] { return arrived >= HttpClient::max_connections; });
    return RawResponse::text(200, r.target);
  });
  // Each answer is stored at its own request's index, so an answer delivered to the wrong callback
  // shows up as a wrong body at that index.
  std::vector<std::string> bodies(kRequests);
  std::vector<std::string> errors;
  for (int i = 0; i < kRequests; ++i) {
    std::string path = "/n/" + std::to_string(i);
    client->send(HttpRequest("GET", url_of(server.url(path))), [&, i](Outcome o) {
      std::lock_guard lock(mutex);
      if (o) {
        bodies[i] = o->body;
      } else {
        errors.push_back(o.error().to_string());
      }
      if (++finished == kRequests) all_done.notify_one();
    });
  }
  // The wait releases the mutex, which the completion callbacks and the server's handlers also
  // take.
  std::unique_lock lock(mutex);
  all_done.wait(lock, [&] { return finished == kRequests; });
  // The streamed message is only evaluated when the expectation fails, so front() is read only
  // when errors is not empty.
  EXPECT_TRUE(errors.empty()) << errors.front();
  for (int i = 0; i < kRequests; ++i) EXPECT_EQ(bodies[i], "/n/" + std::to_string(i));
  EXPECT_LE(server.peak_open_connections(), std::size_t{HttpClient::max_connections});
}

TEST_F(HttpClientTest, SendsFromManyThreadsAtOnceAllComplete) {
  // Sends racing each other and the network thread taking its queue: no
  // request may wait for a wake-up that never comes.
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  // Counts only answers whose body matches the thread's own target; 8 × 200 = 1600 are expected.
  std::atomic<int> answered{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        auto outcome = get("/t/" + std::to_string(t) + "/" + std::to_string(i));
        if (outcome && outcome->body == "/t/" + std::to_string(t) + "/" + std::to_string(i)) ++answered;
      }
    });
  }
  for (auto& s : senders) s.join();
  EXPECT_EQ(answered.load(), kThreads * kRounds);
}

TEST(HttpClientShutdown, RequestsInFlightCompleteWhenTheClientGoes) {
  std::promise<void> reached;
  std::promise<void> release;
  auto released = release.get_future().share();
  LoopbackServer server;  // joins its threads before the promises go
  // The handler signals that the request has arrived, then blocks until released, so the request
  // is certain to be in flight when the client goes.
  server.on("/slow", [&](const RecordedRequest&) {
    reached.set_value();
    released.wait();
    return RawResponse::text(200, "late");
  });
  std::promise<Outcome> outcome;
  {
    auto client = std::move(*HttpClient::create(nullptr));
    client->send(HttpRequest("GET", url_of(server.url("/slow"))),
                 [&](Outcome o) { outcome.set_value(std::move(o)); });
    // Leaving this scope destroys the client while "/slow" is still unanswered.
    reached.get_future().wait();
  }
  // Lets the blocked handler return so the server's destructor can join its thread. Its late
  // answer has no client left to read it.
  release.set_value();
  EXPECT_EQ(error_text(outcome.get_future().get()),
            "error sending request for url (" + server.url("/slow") + ")");
}

// A stopped client has ended its traffic and joined its thread when stop()
// returns; it stays callable, every later send failing at once.
TEST(HttpClientShutdown, StopEndsTheTrafficForGood) {
  std::promise<void> reached;
  std::promise<void> release;
  auto released = release.get_future().share();
  LoopbackServer server;
  server.on("/slow", [&](const RecordedRequest&) {
    reached.set_value();
    released.wait();
    return RawResponse::text(200, "late");
  });
  auto client = std::move(*HttpClient::create(nullptr));
  std::optional<Outcome> in_flight;
  client->send(HttpRequest("GET", url_of(server.url("/slow"))),
               [&](Outcome o) { in_flight.emplace(std::move(o)); });
  reached.get_future().wait();
  // in_flight is read right after stop returns, without waiting, which requires its callback to
  // have run before stop returned.
  client->stop();
  ASSERT_TRUE(in_flight);
  EXPECT_EQ(error_text(*in_flight), "error sending request for url (" + server.url("/slow") + ")");

  std::optional<Outcome> after;
  // After stop, a send completes at once: after is already set on the next line.
  client->send(HttpRequest("GET", url_of(server.url("/late"))),
               [&](Outcome o) { after.emplace(std::move(o)); });
  ASSERT_TRUE(after);
  EXPECT_EQ(error_text(*after), "error sending request for url (" + server.url("/late") + ")");
  EXPECT_EQ(client->unfinished_requests(), 0u);
  // A second stop is allowed. The release follows so that the server can join its blocked handler
  // thread.
  client->stop();
  release.set_value();
}

}  // namespace
}  // namespace tavlora::net
