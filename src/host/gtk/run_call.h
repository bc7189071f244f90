// Running one bridge call once its key has passed: the access check, then
// the plugin or the application's command handler, or the failure text.
#pragma once

#include "host/bridge/call_origin.h"
#include "host/invoke.h"

namespace tavlora::host::detail {

struct AppImpl;

// `call.command` holds the key as the page sent it.
void run_call(AppImpl& app, Invoke call, const CallOrigin& origin);

}  // namespace tavlora::host::detail
