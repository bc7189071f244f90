// The app's own scheme on the engine: every request of it goes to the
// core's handler as a SchemeRequest.
#pragma once

#include <webkit2/webkit2.h>

#include "host/core/backend.h"

namespace tavlora::host::gtk {

// Registers the scheme on `context`, secure and CORS-enabled. `handler`
// must outlive the context.
void register_app_scheme(WebKitWebContext* context, Backend::SchemeHandler& handler);

}  // namespace tavlora::host::gtk
