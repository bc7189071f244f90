// The start-up context thread: builds the Context on a stack of its own.
#pragma once

#include "host/assets/embedded_assets.h"
#include "host/context/context.h"
#include "support/expected.h"

namespace tavlora {

// Runs create_app_context on a thread with an 8 MiB stack and waits for it.
// Fails when the thread cannot be made or ends abnormally.
Result<host::Context> create_context_on_own_thread(host::EmbeddedAssets assets);

}  // namespace tavlora
