#include "lib/run_app.h"

#include <cstdio>
#include <string>

#include "api/api_state.h"
#include "host/app_builder.h"
#include "host/platform.h"
#include "host/plugins/notification_plugin.h"
#include "host/plugins/os_plugin.h"
#include "host/plugins/single_instance_plugin.h"
#include "host/plugins/window_state_plugin.h"
#include "lib/app_context.h"
#include "lib/context_thread.h"
#include "lib/dispatch_command.h"
#include "lib/menu.h"
#include "lib/on_second_instance.h"
#include "lib/setup_app.h"

namespace tavlora {
namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 101;
}

// The network thread is the API state's; the workers that use its client
// have stopped, so the client can go, and its thread is joined. Requests
// in flight end unanswered.
void stop_api_traffic(host::App& app) {
  if (auto state = app.state<api::ApiState>()) state->client.reset();
}

}  // namespace

int process_main(host::EmbeddedAssets assets, std::string_view page_query) {
  host::set_process_identity(app_identifier);
  return run_app(std::move(assets), page_query);
}

int run_app(host::EmbeddedAssets assets, std::string_view page_query) {
  host::AppBuilder builder;
  builder.plugin(host::single_instance_plugin(on_second_instance))
      .plugin(host::window_state_plugin(host::all_state_flags))
      .plugin(host::notification_plugin())
      .plugin(host::os_plugin())
      .menu(build_menu)
      .on_menu_event(forward_menu_event)
      .setup(setup_app)
      .invoke_handler([](host::App& app, host::Invoke& call) { return dispatch_command(app, call); });

  auto context = create_context_on_own_thread(assets);
  if (!context) return fail(context.error());
  if (!page_query.empty()) {
    for (auto& window : context->config.windows) window.url += "?" + std::string(page_query);
  }
  builder.access_check(host::runtime_authority_check(context->runtime_authority));
  auto built = builder.build(std::move(*context));
  if (!built) return fail("error while running the application: " + built.error());
  auto ran = built->run({});
  stop_api_traffic(built->app());
  if (!ran) return fail(ran.error());
  return 0;
}

}  // namespace tavlora
