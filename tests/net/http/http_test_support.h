// The tests' synchronous view of the client, and the loopback server's names.
#pragma once

#include <future>
#include <string>

#include "loopback_server.h"
#include "net/http_client.h"

namespace tavlora::net::testing {

using loopback::LoopbackServer;
using loopback::RawResponse;
using loopback::RecordedRequest;

using Outcome = Expected<HttpResponse, HttpError>;

inline Url url_of(const std::string& text) { return std::move(Url::parse(text).value()); }

inline Outcome fetch(HttpClient& client, HttpRequest request) {
  std::promise<Outcome> promise;
  auto future = promise.get_future();
  client.send(std::move(request), [&promise](Outcome o) { promise.set_value(std::move(o)); });
  return future.get();
}

inline std::string error_text(const Outcome& o) { return o ? "(a response)" : o.error().to_string(); }

}  // namespace tavlora::net::testing
