// The app's own scheme: the embedded front end, and the bridge's calls.
#pragma once

#include <webkit2/webkit2.h>

namespace tavlora::host::detail {

struct AppImpl;

// Registers the scheme on the app's web context, secure and CORS-enabled.
void register_app_scheme(AppImpl& app);

}  // namespace tavlora::host::detail
