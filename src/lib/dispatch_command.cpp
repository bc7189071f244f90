/*
 * Routes the program's two commands. set_api_base_url is answered where it arrives; api_request is
 * moved into a task on the runtime executor and is answered when its request completes. Each
 * handler rejects the call when the managed state is missing or an argument is bad.
 */
#include "lib/dispatch_command.h"

#include "host/command_args.h"
#include "host/guarded_call.h"
#include "api/api_request.h"

namespace tavlora {
namespace {

void set_base_url(const CommandServices& services, host::Invoke& call) {
  auto state = services.managed_state();
  // Each reject ends the handler through the return.
  if (!state) return call.resolver.reject(host::state_not_managed_text(call.command, "state"));
  auto base_url = host::string_arg(call, "baseUrl");
  if (!base_url) return call.resolver.reject(base_url.error());
  if (auto stored = api::set_api_base_url(*state, *base_url); !stored)
    return call.resolver.reject(stored.error());
  // A successful store is answered with a null JSON value.
  call.resolver.resolve(nlohmann::json());
}

void request(const CommandServices& services, host::Invoke& call) {
  auto state = services.managed_state();
  if (!state) return call.resolver.reject(host::state_not_managed_text(call.command, "state"));
  auto record = host::json_arg(call, "req");
  if (!record) return call.resolver.reject(record.error());
  auto decoded = api::read_api_request(**record);
  // Decoding errors are wrapped with the command and argument name; a missing argument is rejected
  // with json_arg's own error.
  if (!decoded) return call.resolver.reject(host::invalid_arg_text(call.command, "req", decoded.error()));
  // The resolver moves into a shared_ptr so that the completion callback, which may run later,
  // holds its own copy.
  auto resolver = std::make_shared<host::Resolver>(std::move(call.resolver));
  api::api_request(std::move(state), std::move(*decoded), services.runtime,
                   [resolver](Result<std::string> response) {
                     if (response) {
                       resolver->resolve(std::move(*response));
                     } else {
                       resolver->reject(response.error());
                     }
                   });
}

}  // namespace

bool dispatch_command(const CommandServices& services, host::Invoke& call) {
  if (call.command == "set_api_base_url") {
    set_base_url(services, call);
    return true;
  }
  if (call.command == "api_request") {
    // The one hop off the main thread: the call runs on this worker up to its
    // first wait, and nothing waits for it here.
    auto task = std::make_shared<host::Invoke>(std::move(call));
    services.runtime.post([services, task] {
      host::answer_guarded(task->command, task->resolver, [&] { request(services, *task); });
    });
    return true;
  }
  return false;
}

bool dispatch_command(host::App& app, host::Invoke& call) {
  // The state is looked up on each call through a copy of app, not captured once.
  const CommandServices services{[app] { return app.state<api::ApiState>(); }, app.executor()};
  return dispatch_command(services, call);
}

}  // namespace tavlora
