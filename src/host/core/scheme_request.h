// A request of the app's own scheme as the engine hands it over, and the
// response the app gives it: a head, then a body that may still grow while
// the engine reads it. Each backend implements these for its engine.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/expected.h"

namespace tavlora::host {

// The body a request carries. Read by one thread at a time, not
// necessarily the main thread; let go of on the main thread.
class RequestBody {
 public:
  virtual ~RequestBody() = default;
  // Up to `size` bytes into `buffer`: how many, 0 at the end, or why
  // reading failed. It may wait for the bytes.
  virtual Result<std::size_t> read(char* buffer, std::size_t size) = 0;
};

// A response's body, read by the engine while it is written. Main thread.
class ResponseBody {
 public:
  virtual ~ResponseBody() = default;
  // The next part; reads that wait get it.
  virtual void append(std::string part) = 0;
  // Nothing follows: once the parts are read, reads reach the end.
  virtual void finish() = 0;
  // False once the reader has gone away; what is appended then is dropped.
  virtual bool read_on() const = 0;
};

struct ResponseHead {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;  // beside the type
};

// Answered exactly once, before the engine's call that brought it returns.
// Main thread.
class SchemeRequest {
 public:
  virtual ~SchemeRequest() = default;
  virtual std::string_view method() const = 0;
  // The whole URI as sent, still percent-encoded.
  virtual std::string_view uri() const = 0;
  // The URI's path as sent.
  virtual std::string_view path() const = 0;
  virtual std::optional<std::string_view> header(std::string_view name) const = 0;
  // The label of the web view the request comes from.
  virtual std::string_view webview_label() const = 0;
  // The body, once; none when the request has none.
  virtual std::unique_ptr<RequestBody> take_body() = 0;

  // A body for this request's response, which may be written before and
  // after it goes out with the head.
  virtual std::unique_ptr<ResponseBody> make_body() = 0;
  // `length`: of the whole body, when it is known.
  virtual void respond(const ResponseHead& head, ResponseBody& body,
                       std::optional<std::size_t> length) = 0;
  // No such resource.
  virtual void fail_not_found() = 0;
};

// Answers `request` with a whole body.
void respond_whole(SchemeRequest& request, const ResponseHead& head, std::string body);

}  // namespace tavlora::host
