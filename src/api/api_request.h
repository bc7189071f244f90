// The api_request command: one HTTP exchange with the server (after a CSRF
// preflight when a state-changing call has no token yet).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "api/api_state.h"
#include "api/request_record.h"
#include "support/executor.h"
#include "support/expected.h"

namespace tavlora::api {

// The serialized ApiResponse JSON text, or the one error text of the call.
using ApiRequestDone = std::function<void(Result<std::string>)>;

// Runs one call: on the calling thread (a worker: the call's first steps
// can be long, a large multipart body for one) until its first wait, then on
// the workers of `executor`; returns at that first wait. `done` runs exactly
// once, on a worker or the calling thread, or, for a small answer whose
// cookies are already on disk, on the HTTP client's network thread when it
// has nothing else in flight: keep it short. When `done` runs, what is left
// of the call is work queued on `executor`, which must outlive it. No thread
// blocks while the request is in flight or the cookie file is written, no
// lock is held across a wait, nothing is retried.
void api_request(std::shared_ptr<ApiState> state, ApiRequest req, Executor& executor,
                 ApiRequestDone done);

}  // namespace tavlora::api
