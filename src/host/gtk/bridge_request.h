// One request of the bridge as the host reads it, after its key has passed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <webkit2/webkit2.h>

#include "host/bridge/call_origin.h"
#include "host/gtk/scheme_response.h"

namespace tavlora::host::detail {

struct BridgeRequest {
  WebKitURISchemeRequest* request = nullptr;  // borrowed for the handler's run
  std::string allow_origin;                   // the Origin header, when sent
  CallOrigin origin;
  std::string webview_label;
  std::string body;
  bool bytes = false;  // the body is a raw byte payload, not JSON
};

struct AppImpl;

// The answer of one call of a batch. Main thread only.
struct LaterAnswer {
  std::optional<std::pair<bool, std::string>> answer;
  std::uint64_t ticket = 0;  // set once the batch went back without the answer
  std::unique_ptr<PendingAnswer> waiter;
  std::string webview_label;  // only the caller's frame may wait for it
  std::string allow_origin;
};

// Many calls in one request; each answer that is not ready comes back as a
// ticket the page then waits on.
void answer_batch(AppImpl& app, BridgeRequest& request);
// The answer of the call that `ticket` names, when it comes.
void answer_ticket(AppImpl& app, BridgeRequest& request, std::string_view ticket);

}  // namespace tavlora::host::detail
