/*
 * Drives api_request end to end against a real loopback server and checks what reaches the wire:
 * query encoding, header order and validation, JSON and multipart bodies, and the CSRF handshake,
 * in which a non-safe method without a stored token first GETs auth/csrf/. Other tests pin which
 * failures become error texts and when the cookie file is rewritten. The rest cover a call's
 * threading and lifetime: where the answer is given, that waiting holds no worker, and that
 * nothing stays held after shutdown. Most tests read server.requests() in arrival order, which is
 * why seeding clears the record.
 */
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <sstream>

#include "api_call.h"

namespace tavlora::api {
namespace {

using loopback::RawResponse;
using loopback::RecordedRequest;
using nlohmann::json;
namespace fs = std::filesystem;

// Adds helpers that seed a CSRF cookie through a real call and read the cookie file as text.
class ApiRequestCall : public testing_support::ApiCallTest {
 protected:
  // Serves a cookie "csrftoken" (with an expiry, so it is saved) on /api/v1/seed/.
  void seed_token(const std::string& value) {
    // The handler keeps its own copy of `value`, since it stays registered after seed_token
    // returns.
    server.on("/api/v1/seed/", [value](const RecordedRequest&) {
      auto response = RawResponse::text(200, "{}", "application/json");
      response.header_lines.push_back("Set-Cookie: csrftoken=" + value + "; Max-Age=3600; Path=/");
      return response;
    });
    // A GET, so the seeding sends no preflight and makes exactly one request.
    answer({{"method", "GET"}, {"path", "seed/"}});
    // Later counts and orders then see only the test's own requests.
    server.clear_requests();
  }

  std::string file_text(const fs::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// The lower-case names of `request` among `names`, in wire order.
std::vector<std::string> names_among(const RecordedRequest& request, std::vector<std::string> names) {
  std::vector<std::string> found;
  // Duplicates are kept, so a header sent twice shows twice, as the two Origin headers do in
  // StoredTokenHeaderOrder.
  for (const auto& [name, value] : request.headers) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    if (std::find(names.begin(), names.end(), lower) != names.end()) found.push_back(lower);
  }
  return found;
}

// A port nothing listens on: a server's, once it has stopped.
std::uint16_t closed_port() { return loopback::LoopbackServer().port(); }

// Statuses of 400 and up arrive as results with their status. A JSON body is parsed; anything else
// comes as a __desktopBinary object holding the body in base64 and its content type.
TEST_F(ApiRequestCall, ErrorStatusesAreResults) {
  server.on("/api/v1/missing/", [](const RecordedRequest&) {
    return RawResponse::text(404, R"({"detail":"Not found.","a":1})", "application/json");
  });
  server.on("/api/v1/broken/", [](const RecordedRequest&) {
    return RawResponse::text(500, "<h1>oops</h1>", "text/html; charset=utf-8");
  });
  const auto missing = answer({{"method", "GET"}, {"path", "missing/"}});
  EXPECT_EQ(missing["status"], 404);
  EXPECT_EQ(missing["data"], json({{"a", 1}, {"detail", "Not found."}}));
  // A leading slash in the path still resolves under /api/v1/.
  const auto broken = answer({{"method", "GET"}, {"path", "/broken/"}});
  EXPECT_EQ(broken["status"], 500);
  EXPECT_EQ(broken["data"], json({{"__desktopBinary", true},
                                  {"base64", "PGgxPm9vcHM8L2gxPg=="},
                                  {"contentType", "text/html; charset=utf-8"}}));
  EXPECT_TRUE(std::find(broken["headers"].begin(), broken["headers"].end(),
                        json({"content-type", "text/html; charset=utf-8"})) != broken["headers"].end());
}

// Response headers come lower-cased and in wire order with repeats kept, and a value with
// non-ASCII bytes arrives as an empty string. The body "[oops" is not JSON, so it comes in binary
// form with the first Content-Type.
TEST_F(ApiRequestCall, ResponseHeadersAsReceived) {
  server.on("/api/v1/h/", [](const RecordedRequest&) {
    RawResponse response;
    response.header_lines = {"Set-Cookie: a=1", "Content-Type: text/plain", "Set-Cookie: b=2",
                             "X-Odd: caf\xC3\xA9", "Content-Type: application/json"};
    response.body = "[oops";
    return response;
  });
  const auto result = answer({{"method", "GET"}, {"path", "h/"}});
  std::vector<json> named;
  for (const auto& pair : result["headers"])
    if (pair[0] == "set-cookie" || pair[0] == "content-type" || pair[0] == "x-odd") named.push_back(pair);
  EXPECT_EQ(json(named), json::parse(R"([["set-cookie","a=1"],["set-cookie","b=2"],
      ["content-type","text/plain"],["content-type","application/json"],["x-odd",""]])"));
  EXPECT_EQ(result["data"]["contentType"], "text/plain");
}

// Pairs are form-encoded and appended after the path's own query with "&": a space becomes "+",
// "&=+" and UTF-8 bytes are percent-encoded, and the duplicate key x is kept.
TEST_F(ApiRequestCall, QueryPairsFollowThePathsQuery) {
  server.otherwise([](const RecordedRequest&) { return RawResponse::text(200, "{}", "application/json"); });
  answer(json::parse(R"({"method":"GET","path":"items/?x=1","query":[["a b","&=+"],["é","v"],["x","2"]]})"));
  answer(json::parse(R"({"method":"GET","path":"items/","query":[]})"));
  answer({{"method", "GET"}, {"path", "items/"}});
  answer(json::parse(R"({"method":"GET","path":"items/?","query":[["a","*-._~"]]})"));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].target, "/api/v1/items/?x=1&a+b=%26%3D%2B&%C3%A9=v&x=2");
  // An empty query list still adds a bare "?", while a missing one adds nothing.
  EXPECT_EQ(requests[1].target, "/api/v1/items/?");
  EXPECT_EQ(requests[2].target, "/api/v1/items/");
  // After a path ending in "?" no "&" is added; "*-._" stay as they are, while "~" becomes %7E.
  EXPECT_EQ(requests[3].target, "/api/v1/items/?a=*-._%7E");
}

// With a token stored, each of these methods makes one request without X-CSRFToken, Origin or
// Referer.
TEST_F(ApiRequestCall, SafeMethodsSkipTheHandshake) {
  seed_token("tok");
  server.otherwise([](const RecordedRequest&) { return RawResponse::text(200, "{}", "application/json"); });
  for (const char* method : {"GET", "HEAD", "OPTIONS", "TRACE"}) {
    server.clear_requests();
    ASSERT_TRUE(call({{"method", method}, {"path", "x/"}}).has_value()) << method;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u) << method;
    EXPECT_EQ(requests[0].method, method);
    EXPECT_TRUE(names_among(requests[0], {"x-csrftoken", "origin", "referer"}).empty()) << method;
  }
}

TEST_F(ApiRequestCall, StoredTokenHeaderOrder) {
  seed_token("tok");
  server.otherwise([](const RecordedRequest&) { return RawResponse::text(201, "{}", "application/json"); });
  answer(json::parse(R"({"method":"POST","path":"students/",
      "headers":[["x-subdomain","school"],["Origin","app://page"]],
      "body":{"b":1,"a":{"d":1,"c":2}}})"));
  const auto requests = server.requests();
  // With a stored token the POST goes out at once.
  ASSERT_EQ(requests.size(), 1u);  // no preflight
  const auto& post = requests[0];
  // The derived X-CSRFToken, Origin and Referer lead. The caller's Origin comes as a second Origin
  // right after the derived one, ahead of Referer and the caller's own x-subdomain. Content-Type
  // is added last.
  EXPECT_EQ(names_among(post, {"x-csrftoken", "origin", "referer", "x-subdomain", "content-type"}),
            (std::vector<std::string>{"x-csrftoken", "origin", "origin", "referer", "x-subdomain",
                                      "content-type"}));
  // Origin is the server's scheme, host and port; Referer is the same with "/".
  const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
  EXPECT_EQ(post.value("X-CSRFToken"), "tok");
  EXPECT_EQ(post.values("Origin"), (std::vector<std::string>{origin, "app://page"}));
  EXPECT_EQ(post.value("Referer"), origin + "/");
  EXPECT_EQ(post.value("Content-Type"), "application/json");
  EXPECT_NE(post.value("Cookie").value_or("").find("csrftoken=tok"), std::string::npos);
  // The body is written compactly, with object keys sorted at every level.
  EXPECT_EQ(post.body, R"({"a":{"c":2,"d":1},"b":1})");
}

// A PATCH with no stored token first GETs auth/csrf/ and then uses the token that answer sets.
TEST_F(ApiRequestCall, PreflightFetchesTheToken) {
  server.on("/api/v1/auth/csrf/", [](const RecordedRequest&) {
    auto response = RawResponse::text(200, "{}", "application/json");
    response.header_lines.push_back("Set-Cookie: csrftoken=fresh; Max-Age=3600; Path=/");
    return response;
  });
  std::string cookie_file_at_post;
  server.on("/api/v1/students/", [&](const RecordedRequest&) {
    // Read while the PATCH is being served, this shows the preflight's cookie is on disk before
    // the main request is sent.
    cookie_file_at_post = file_text(state->cookie_file);
    return RawResponse::text(201, "{}", "application/json");
  });
  answer(json::parse(R"({"method":"PATCH","path":"students/","query":[["subdomain","school"]],
      "headers":[["x-subdomain","school"],["X-Other","1"]]})"));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  const auto& preflight = requests[0];
  EXPECT_EQ(preflight.method, "GET");
  EXPECT_EQ(preflight.target, "/api/v1/auth/csrf/");
  // The preflight carries the caller's headers but none of the CSRF ones, and neither the caller's
  // query nor a body.
  EXPECT_EQ(names_among(preflight, {"x-subdomain", "x-other", "x-csrftoken", "origin", "referer"}),
            (std::vector<std::string>{"x-subdomain", "x-other"}));
  EXPECT_TRUE(preflight.body.empty());
  const auto& patch = requests[1];
  EXPECT_EQ(patch.method, "PATCH");
  EXPECT_EQ(patch.target, "/api/v1/students/?subdomain=school");
  EXPECT_EQ(patch.value("X-CSRFToken"), "fresh");
  EXPECT_NE(patch.value("Cookie").value_or("").find("csrftoken=fresh"), std::string::npos);
  EXPECT_NE(cookie_file_at_post.find("fresh"), std::string::npos);
}

// When even the preflight brings no token, the request still goes out with Origin and Referer, and
// the 403 comes back as a result. Lower-case "get" and PROPFIND are handled as unsafe like DELETE
// and PUT, and each is sent as written.
TEST_F(ApiRequestCall, NoTokenAfterPreflight) {
  server.otherwise([](const RecordedRequest&) { return RawResponse::text(403, "{}", "application/json"); });
  for (const char* method : {"DELETE", "get", "PROPFIND", "PUT"}) {
    server.clear_requests();
    const auto result = answer({{"method", method}, {"path", "x/"}});
    EXPECT_EQ(result["status"], 403);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u) << method;
    EXPECT_EQ(requests[0].target, "/api/v1/auth/csrf/");
    EXPECT_EQ(requests[1].method, method);
    EXPECT_EQ(names_among(requests[1], {"x-csrftoken", "origin", "referer"}),
              (std::vector<std::string>{"origin", "referer"}));
  }
}

// An empty method, one with a trailing space and one with a parenthesis are refused before any
// request and before the cookie file is made.
TEST_F(ApiRequestCall, InvalidMethodSendsNothing) {
  for (const char* method : {"", "GET ", "P(ST"}) {
    EXPECT_EQ(call({{"method", method}, {"path", "x/"}}).error(), "invalid HTTP method");
  }
  EXPECT_EQ(server.request_count(), 0u);
  EXPECT_FALSE(fs::exists(state->cookie_file));
}

// A space in a header name, an empty name, or a newline or DEL in a value fails before anything is
// sent, so these POSTs never reach the preflight.
TEST_F(ApiRequestCall, BadCallerHeaderIsABuilderErrorWithNothingSent) {
  for (const char* req : {R"({"method":"POST","path":"x/","headers":[["a b","v"]]})",
                          R"({"method":"POST","path":"x/","headers":[["","v"]]})",
                          R"({"method":"POST","path":"x/","headers":[["X-A","a\nb"]]})",
                          R"({"method":"GET","path":"x/","headers":[["X-A","a\u007f"]]})"}) {
    EXPECT_EQ(call(json::parse(req)).error(), "builder error") << req;
  }
  EXPECT_EQ(server.request_count(), 0u);
}

// Tab and UTF-8 bytes are allowed in header values and arrive unchanged.
TEST_F(ApiRequestCall, TabAndHighBytesInValuesAreSent) {
  server.otherwise([](const RecordedRequest&) { return RawResponse::text(200, "{}", "application/json"); });
  answer(json::parse(R"({"method":"GET","path":"x/","headers":[["X-A","a\tb"],["X-B","café"]]})"));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].value("X-A"), "a\tb");
  EXPECT_EQ(requests[0].value("X-B"), "caf\xC3\xA9");
}

// A multipart list replaces the JSON body, even when the list is empty.
TEST_F(ApiRequestCall, MultipartWinsOverBody) {
  seed_token("tok");
  server.otherwise([](const RecordedRequest&) { return RawResponse::text(200, "{}", "application/json"); });
  answer(json::parse(R"({"method":"POST","path":"up/","body":{"ignored":true},
      "multipart":[{"kind":"text","name":"a","value":"b"}]})"));
  answer(json::parse(R"({"method":"POST","path":"up/","body":{"ignored":true},"multipart":[]})"));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  const auto content_type = requests[0].value("Content-Type").value_or("");
  // The boundary is the last 67 characters of the Content-Type.
  ASSERT_EQ(content_type.size(), std::string("multipart/form-data; boundary=").size() + 67);
  const std::string boundary = content_type.substr(content_type.size() - 67);
  // 191 = 71 for the opening boundary line with its CRLF, 42 for the Content-Disposition line, 2
  // for the blank line, 3 for "b" and its CRLF, and 73 for the closing "--", boundary, "--" and
  // CRLF.
  EXPECT_EQ(requests[0].values("Content-Length"), std::vector<std::string>{"191"});
  EXPECT_EQ(requests[0].body,
            "--" + boundary + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nb\r\n--" + boundary + "--\r\n");
  EXPECT_EQ(requests[1].values("Content-Length"), std::vector<std::string>{"0"});
  EXPECT_EQ(requests[1].body, "");
  EXPECT_NE(requests[1].value("Content-Type").value_or("").find("multipart/form-data; boundary="),
            std::string::npos);
  // Each request gets its own boundary.
  EXPECT_NE(requests[1].value("Content-Type"), content_type);
}

// A JSON body is sent even with GET. A caller's content-type replaces application/json rather than
// being added to it, and a null body sends no body and no Content-Type.
TEST_F(ApiRequestCall, JsonBodies) {
  server.otherwise([](const RecordedRequest&) { return RawResponse::text(200, "{}", "application/json"); });
  answer({{"method", "GET"}, {"path", "x/"}, {"body", "text"}});
  answer(json::parse(R"({"method":"GET","path":"x/","body":2.0,"headers":[["content-type","text/plain"]]})"));
  answer({{"method", "GET"}, {"path", "x/"}, {"body", nullptr}});
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].body, "\"text\"");
  EXPECT_EQ(requests[0].values("Content-Type"), std::vector<std::string>{"application/json"});
  // A float is written as 2.0, not as 2.
  EXPECT_EQ(requests[1].body, "2.0");
  EXPECT_EQ(requests[1].values("Content-Type"), std::vector<std::string>{"text/plain"});
  EXPECT_EQ(requests[2].body, "");
  EXPECT_FALSE(requests[2].value("Content-Type").has_value());
}

// A POST without a token does its preflight before the parts are read. A bad base64 file part
// therefore ends the call after that one request, with the preflight's cookie file already
// written.
TEST_F(ApiRequestCall, BadPartAfterPreflightEndsTheCall) {
  const auto result = call(json::parse(R"({"method":"POST","path":"up/","multipart":[
      {"kind":"file","name":"doc","filename":"d.pdf","mime":"png","dataBase64":"QQ"}]})"));
  EXPECT_EQ(result.error(), "invalid base64 in multipart file doc: Invalid padding");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/api/v1/auth/csrf/");
  EXPECT_TRUE(fs::exists(state->cookie_file));
  // A header fault does not hide the part's own text.
  EXPECT_EQ(call(json::parse(R"({"method":"GET","path":"up/","headers":[["bad name","v"]],
                  "multipart":[{"kind":"file","name":"doc","filename":"d","mime":"","dataBase64":""}]})"))
                .error(),
            "multipart mime : builder error");
}

// The response promises more body than it sends; the call fails with a decoding error, and no
// cookie file is written.
TEST_F(ApiRequestCall, CutBodyIsADecodingError) {
  server.on("/api/v1/cut/", [](const RecordedRequest&) { return RawResponse::cut_short("{\"a\":", 100); });
  EXPECT_EQ(call({{"method", "GET"}, {"path", "cut/"}}).error(), "error decoding response body");
  EXPECT_FALSE(fs::exists(state->cookie_file));
}

TEST_F(ApiRequestCall, ClosedPortIsASendingError) {
  // The error names the full URL, query included.
  const std::string base = "http://127.0.0.1:" + std::to_string(closed_port()) + "/api/v1/";
  ASSERT_TRUE(set_api_base_url(*state, base).has_value());
  EXPECT_EQ(call(json::parse(R"({"method":"GET","path":"x/","query":[["a","1"]]})")).error(),
            "error sending request for url (" + base + "x/?a=1)");
  EXPECT_FALSE(fs::exists(state->cookie_file));
  // The preflight fails silently, the file is still written, the POST fails.
  EXPECT_EQ(call({{"method", "POST"}, {"path", "x/"}}).error(),
            "error sending request for url (" + base + "x/)");
  EXPECT_TRUE(fs::exists(state->cookie_file));
}

// A folder at the cookie file's path makes every save fail.
TEST_F(ApiRequestCall, FailedSaveAfterAnswerFailsTheCall) {
  server.otherwise([](const RecordedRequest&) { return RawResponse::text(200, "{}", "application/json"); });
  fs::create_directories(state->cookie_file);  // a folder where the file goes
  const auto result = call({{"method", "POST"}, {"path", "x/"}});
  ASSERT_FALSE(result.has_value());
  EXPECT_FALSE(result.error().empty());
  // The preflight's failed save did not stop the main request.
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].method, "POST");
}

// Every rewrite puts a new file in place of the old one.
ino_t inode_of(const fs::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// With no file yet, the first answer writes the empty jar "[]\n" although it set no cookie; the
// second finds nothing changed and leaves the same inode.
TEST_F(ApiRequestCall, TheFileIsRewrittenOnlyWhenItsCookiesChanged) {
  server.otherwise([](const RecordedRequest&) { return RawResponse::text(200, "{}", "application/json"); });
  answer({{"method", "GET"}, {"path", "x/"}});
  EXPECT_EQ(file_text(state->cookie_file), "[]\n");
  const ino_t written = inode_of(state->cookie_file);
  answer({{"method", "GET"}, {"path", "x/"}});
  EXPECT_EQ(inode_of(state->cookie_file), written);
  // The call is answered once its cookie is on disk.
  seed_token("tok");
  EXPECT_NE(file_text(state->cookie_file).find("csrftoken=tok"), std::string::npos);
}

// A file that is no longer the one the last rewrite left is written again
// after the next answer, though it brought no cookie.
TEST_F(ApiRequestCall, AFileRemovedReplacedOrChangedIsWrittenAgain) {
  // The changes run in turn, each on the file the previous answer rewrote.
  server.otherwise([](const RecordedRequest&) { return RawResponse::text(200, "{}", "application/json"); });
  seed_token("tok");
  const fs::path other = folder / "other.json";
  const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> changes = {
      {"removed", [](const fs::path& file) { fs::remove(file); }},
      {"replaced by another file",
       [&](const fs::path& file) {
         // Renaming another file over the path gives it a different inode.
         std::ofstream(other) << "[]\n";
         fs::rename(other, file);
       }},
      {"changed in place", [](const fs::path& file) { std::ofstream(file) << "[]\n"; }},
  };
  for (const auto& [name, change] : changes) {
    change(state->cookie_file);
    answer({{"method", "GET"}, {"path", "x/"}});
    EXPECT_NE(file_text(state->cookie_file).find("csrftoken=tok"), std::string::npos) << name;
  }
}

// 400 calls share four workers; each response echoes its target, so every outcome can be matched
// to its own query.
TEST_F(ApiRequestCall, ManyCallsInFlight) {
  server.otherwise([](const RecordedRequest& request) {
    return RawResponse::text(200, "{\"target\":\"" + request.target + "\"}", "application/json");
  });
  constexpr int calls = 400;
  std::mutex mutex;
  std::condition_variable all_done;
  int finished = 0;
  std::vector<std::string> outcomes(calls);
  for (int i = 0; i < calls; ++i) {
    json query = json::array({json::array({"i", std::to_string(i)})});
    auto req = read_api_request({{"method", "GET"}, {"path", "n/"}, {"query", query}});
    // The callback may run on any thread, hence the mutex around the outcome and the count.
    api_request(state, std::move(*req), pool, [&, i](Result<std::string> result) {
      std::lock_guard lock(mutex);
      outcomes[i] = result.has_value() ? *result : "error: " + result.error();
      if (++finished == calls) all_done.notify_one();
    });
  }
  std::unique_lock lock(mutex);
  // The predicate covers a last call that finishes before the wait begins.
  all_done.wait(lock, [&] { return finished == calls; });
  for (int i = 0; i < calls; ++i) {
    const auto result = json::parse(outcomes[i], nullptr, false);
    ASSERT_FALSE(result.is_discarded()) << outcomes[i];
    EXPECT_EQ(result["data"]["target"], "/api/v1/n/?i=" + std::to_string(i));
  }
}

// A small answer is given where it arrives, on the network thread. A call
// that by then holds the last reference to the state must still let it go on
// a worker: the client cannot join its own thread.
TEST_F(ApiRequestCall, ACallHoldingTheLastStateEndsOffTheNetworkThread) {
  answer({{"method", "GET"}, {"path", "x/"}});  // the file now holds the jar
  std::promise<void> arrived, release;
  auto released = release.get_future().share();
  // The handler holds the response until the test has dropped the state, so the call ends holding
  // the last reference.
  server.on("/api/v1/slow/", [&](const RecordedRequest&) {
    arrived.set_value();
    released.wait();
    return RawResponse::text(200, R"({"b":2,"a":1})", "application/json");
  });
  std::promise<std::pair<Result<std::string>, std::string>> outcome;
  api_request(state, std::move(*read_api_request({{"method", "GET"}, {"path", "slow/"}})), pool,
              [&](Result<std::string> result) {
                char thread[16] = {};
                // Sixteen bytes is the Linux limit for a thread name, terminator included.
                pthread_getname_np(pthread_self(), thread, sizeof thread);
                outcome.set_value({std::move(result), thread});
              });
  arrived.get_future().wait();
  state.reset();
  release.set_value();
  auto [result, thread] = outcome.get_future().get();
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(json::parse(*result)["data"], json({{"a", 1}, {"b", 2}}));
  EXPECT_EQ(thread, "tavlora-network");
}

// At shutdown the pool stops before the client goes, as run_app does it: a
// call still in flight then ends unanswered and lets go of what it holds,
// the state and its `done`.
TEST_F(ApiRequestCall, ACallInFlightAtShutdownLetsGoOfWhatItHolds) {
  // stall_body keeps the response from ever finishing, so the call is still in flight when the
  // pool stops.
  std::promise<void> arrived;
  server.on("/api/v1/never/", [&](const RecordedRequest&) {
    arrived.set_value();
    auto response = RawResponse::text(200, "never sent", "application/json");
    response.stall_body = true;
    return response;
  });
  auto answered = std::make_shared<bool>(false);
  // done owns a copy of `answered`, so this weak pointer expires only once done itself is
  // destroyed.
  const std::weak_ptr<bool> done_held = answered;
  api_request(state, std::move(*read_api_request({{"method", "GET"}, {"path", "never/"}})), pool,
              [answered](Result<std::string>) { *answered = true; });
  arrived.get_future().wait();
  pool.stop();
  state->client.reset();
  // Stopping the pool and dropping the client ended the call without calling done.
  EXPECT_FALSE(*answered);
  answered.reset();
  const std::weak_ptr<ApiState> state_held = state;
  state.reset();
  EXPECT_TRUE(done_held.expired());
  // Both expire only after the test drops its own references, which shows the call kept none.
  EXPECT_TRUE(state_held.expired());
}

// Hands work on to another executor and counts it.
class CountingExecutor : public Executor {
 public:
  // `next` must outlive this executor; both ways of queuing are counted alike.
  explicit CountingExecutor(Executor& next) : next_(next) {}
  void post(std::function<void()> work) override {
    ++handed;
    next_.post(std::move(work));
  }
  void defer(std::function<void()> work) override {
    ++handed;
    next_.defer(std::move(work));
  }
  // Atomic because it is bumped from whichever thread queues work and read on done's thread.
  std::atomic<int> handed{0};

 private:
  Executor& next_;
};

// Whoever gets the answer may let go of the executor once the work queued
// on it has run: nothing of the call may reach the executor after `done`.
TEST_F(ApiRequestCall, WhenTheAnswerIsOutTheRestOfTheCallIsQueued) {
  answer({{"method", "GET"}, {"path", "x/"}});  // the file now holds the jar
  CountingExecutor counting(pool);
  std::promise<int> handed_at_answer;
  api_request(state, std::move(*read_api_request({{"method", "GET"}, {"path", "small/"}})),
              counting, [&](Result<std::string>) { handed_at_answer.set_value(counting.handed); });
  // The amount of queued work at the moment done ran.
  const int at_answer = handed_at_answer.get_future().get();
  // The network thread finishes one completion before it makes the next.
  answer({{"method", "GET"}, {"path", "after/"}});
  // A later complete call, run on the plain pool, adds nothing here: no work of the first call
  // reached the counting executor after done.
  EXPECT_EQ(counting.handed, at_answer);
}

// Every call waits at the server until all have arrived: with four workers
// this only ends if no worker waits for its request's answer.
TEST_F(ApiRequestCall, WaitingCallsHoldNoWorker) {
  // 64 calls, each from its own thread, against four workers.
  constexpr int calls = 64;
  std::mutex mutex;
  std::condition_variable arrived_all;
  int arrived = 0;
  bool all_arrived = false;
  server.otherwise([&](const RecordedRequest&) {
    std::unique_lock lock(mutex);
    if (++arrived == calls) arrived_all.notify_all();
    // The 20-second bound turns a deadlock into a failed check rather than a hang.
    all_arrived = arrived_all.wait_for(lock, std::chrono::seconds(20), [&] { return arrived == calls; });
    return RawResponse::text(200, "{}", "application/json");
  });
  std::vector<std::future<Result<std::string>>> outcomes;
  for (int i = 0; i < calls; ++i)
    outcomes.push_back(std::async(std::launch::async, [this] { return call({{"method", "GET"}, {"path", "w/"}}); }));
  for (auto& outcome : outcomes) EXPECT_TRUE(outcome.get().has_value());
  EXPECT_TRUE(all_arrived);
}

}  // namespace
}  // namespace tavlora::api
