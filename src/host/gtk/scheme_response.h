// Answering a request of the app's scheme with a head and a body that the
// engine reads as it grows.
#pragma once

#include <optional>

#include <webkit2/webkit2.h>

#include "host/core/scheme_request.h"

namespace tavlora::host::gtk {

// `length`: of the whole body, when it is known.
void respond(WebKitURISchemeRequest* request, const ResponseHead& head, GInputStream* body,
             std::optional<std::size_t> length);

}  // namespace tavlora::host::gtk
