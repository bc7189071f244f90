// The handler of the program's own two commands, set_api_base_url and
// api_request.
#pragma once

#include <functional>
#include <memory>

#include "api/api_state.h"
#include "host/app.h"
#include "host/invoke.h"
#include "support/executor.h"

namespace tavlora {

// What the commands take from the running application.
struct CommandServices {
  std::function<std::shared_ptr<api::ApiState>()> managed_state;  // any thread
  Executor& runtime;
};

// True when the call is one of the two, then answered or handed to a task
// that answers it; false, untouched, for any other name.
bool dispatch_command(const CommandServices& services, host::Invoke& call);
bool dispatch_command(host::App& app, host::Invoke& call);

}  // namespace tavlora
