// One request of the bridge as the host reads it, after its key has passed.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "host/bridge/call_origin.h"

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

// Many calls in one request; each answer that is not ready comes back as a
// ticket the page then waits on.
void answer_batch(AppImpl& app, BridgeRequest& request);
// The answer of the call that `ticket` names, when it comes.
void answer_ticket(AppImpl& app, BridgeRequest& request, std::string_view ticket);

}  // namespace tavlora::host::detail
