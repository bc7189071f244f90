// One HTTP client per process: libcurl's multi interface driven by a single
// network thread, any number of requests in flight, connections reused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/url.h"
#include "support/expected.h"

namespace tavlora::net {

// Header fields with lower-case names, names in order of first appearance,
// every value of a repeated name kept in the order received.
class HeaderMap {
 public:
  struct Entry {
    std::string name;  // lower case
    std::vector<std::string> values;
  };
  // Lower-cases the ASCII letters of `name`.
  void append(std::string_view name, std::string value);
  // Adds an old-style continuation line to the value appended last, its
  // line break read as one blank. Nothing without a field before it.
  void continue_last_value(std::string_view more);
  const std::vector<std::string>* find(std::string_view lower_name) const;
  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
  std::size_t last_entry_ = 0;  // of the value appended last, if any
};

// A request built append-only. An invalid header name or value puts it in the
// failed state: later changes do nothing and sending fails with "builder
// error" without contacting the server.
class HttpRequest {
 public:
  // A header name as first given, then all of its values in order.
  using Field = std::pair<std::string, std::vector<std::string>>;

  HttpRequest(std::string method, Url url);

  // Names must be non-empty tokens; values must not hold 0x00-0x08,
  // 0x0A-0x1F or 0x7F. Names compare case-insensitively; a repeated name
  // gets one more value. On the wire: names in first-appearance order, each
  // followed by all of its values.
  void append_header(std::string_view name, std::string_view value);
  bool has_header(std::string_view name) const;
  // The exact bytes to send; the caller adds Content-Type (and may add
  // Content-Length) itself. Any method may carry a body. Sending fails with
  // "builder error" when a Content-Length is not the size of the body sent
  // or a Transfer-Encoding comes without a body.
  void set_body(std::string bytes);
  void fail() { failed_ = true; }

  bool failed() const { return failed_; }
  const std::string& method() const { return method_; }
  const Url& url() const { return url_; }
  const std::vector<Field>& headers() const { return headers_; }
  const std::optional<std::string>& body() const { return body_; }

 private:
  friend void follow_redirect(HttpRequest&, std::uint16_t, Url);
  std::string method_;
  Url url_;
  std::vector<Field> headers_;
  std::optional<std::string> body_;
  bool failed_ = false;
};

struct HttpResponse {
  std::uint16_t status = 0;
  HeaderMap headers;
  Url url;                   // the URL that answered (after redirects)
  std::string body;          // the whole body
  bool body_failed = false;  // the body could not be received whole
};

struct HttpError {
  enum class Kind { builder, request, redirect, body, upgrade };
  Kind kind = Kind::request;
  std::optional<std::string> url;  // serialised, query included
  // "error sending request for url (http://x/)" and the like.
  std::string to_string() const;
};

// The cookie jar as the client sees it. Called on the network thread for
// every hop of every request, redirects included.
class CookieProvider {
 public:
  virtual ~CookieProvider() = default;
  // Called only for a response that carries Set-Cookie fields; `url` is the
  // URL of the request it answers.
  virtual void store_response_cookies(std::span<const std::string> set_cookie_values,
                                      const Url& url) = 0;
  virtual std::optional<std::string> cookie_header(const Url& url) = 0;
};

// How much of the answer a send waits for.
enum class Receive {
  whole_answer,
  // The final head: redirects are followed and every hop's cookies stored,
  // but no body is read, and the connection is closed, never reused.
  head,
};

class HttpClient {
 public:
  using Completion = std::function<void(Expected<HttpResponse, HttpError>)>;

  // `cookies` may be null (no cookies sent or kept). Fails with "builder
  // error" when libcurl cannot be set up.
  static Result<std::unique_ptr<HttpClient>> create(std::shared_ptr<CookieProvider> cookies);
  // Requests still in flight complete with "error sending request".
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Thread-safe. `done` runs once, on the network thread, after what
  // `receive` asks for has arrived; keep it short (hand the result to an
  // executor).
  void send(HttpRequest request, Completion done, Receive receive = Receive::whole_answer);

 private:
  HttpClient() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavlora::net
