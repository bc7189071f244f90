// One HTTP client per process: libcurl's multi interface driven by a single
// network thread, any number of requests in flight, connections reused.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "net/cookie_provider.h"
#include "net/http_error.h"
#include "net/http_request.h"
#include "net/http_response.h"
#include "support/expected.h"

namespace tavlora::net {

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

  // Connections open at once, busy or kept for reuse; requests beyond them
  // wait for one. Each holds a file descriptor: a quarter of the common
  // desktop limit of 1,024 leaves the rest to the web engine and the toolkit
  // even where that limit cannot be raised, and it is far more than the few
  // requests a server may never answer (there is no timeout) can hold, so
  // those cannot block the rest. Idle connections are kept up to the same
  // number: fewer would be closed and opened again while more are busy.
  static constexpr long max_connections = 256;

  // `cookies` may be null (no cookies sent or kept). Fails with "builder
  // error" when libcurl cannot be set up.
  static Result<std::unique_ptr<HttpClient>> create(std::shared_ptr<CookieProvider> cookies);
  // Stops first (see stop).
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Thread-safe. `done` runs once, on the network thread, after what
  // `receive` asks for has arrived; keep it short (hand the result to an
  // executor). Once the client has stopped, it runs at once, on the calling
  // thread, with "error sending request".
  void send(HttpRequest request, Completion done, Receive receive = Receive::whole_answer);
  // Ends the traffic for good: requests in flight or queued complete with
  // "error sending request", and the network thread is joined when this
  // returns. The client stays usable (every send then fails), so whoever
  // still holds it may call it until it is destroyed. Idempotent; not from
  // a completion.
  void stop();
  // Requests sent and not yet completed; a completion no longer counts its
  // own. Zero in a completion means the network thread has nothing else to
  // drive.
  std::size_t unfinished_requests() const;

 private:
  HttpClient() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavlora::net
