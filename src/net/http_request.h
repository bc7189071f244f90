// A request as the HTTP client sends it, built by appending.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/url.h"

namespace tavlora::net {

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

}  // namespace tavlora::net
