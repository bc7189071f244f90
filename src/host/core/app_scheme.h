// The app's own scheme: the embedded front end, and the bridge's calls.
#pragma once

#include "host/core/scheme_request.h"

namespace tavlora::host::detail {

struct AppImpl;

void answer_scheme_request(AppImpl& app, SchemeRequest& request);

}  // namespace tavlora::host::detail
