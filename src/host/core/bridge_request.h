// One request of the bridge, after the app's scheme has routed it here:
// the invoke key and the access check first, then the calls' arguments
// (read and parsed on a worker when large), and each answer written to
// the response as soon as it is ready.
#pragma once

#include <string_view>

#include "host/core/scheme_request.h"

namespace tavlora::host::detail {

struct AppImpl;

// `target` is the request's path after the bridge path, still encoded.
void answer_bridge_request(AppImpl& app, SchemeRequest& request, std::string_view target);

}  // namespace tavlora::host::detail
