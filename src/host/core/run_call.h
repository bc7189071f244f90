// A bridge call once its request's invoke key has passed: the access
// check, then the plugin or the application's command handler, or the
// failure text.
#pragma once

#include <optional>
#include <string>

#include "host/bridge/call_origin.h"
#include "host/invoke.h"

namespace tavlora::host::detail {

struct AppImpl;

// The refusal text when the page may not make the call, from its key (as
// the page sent it), its web view and where it comes from; otherwise the
// rows that admitted a plugin command go with the call.
std::optional<std::string> refusal_of(AppImpl& app, Invoke& call, const CallOrigin& origin);

// Runs a call that passed the check: the command of the plugin its key
// names, or the application's command handler. A command that throws
// rejects the call.
void run_admitted_call(AppImpl& app, Invoke call);

}  // namespace tavlora::host::detail
