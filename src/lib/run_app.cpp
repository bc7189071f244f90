#include "lib/run_app.h"

#include <cstdio>
#include <string>

#include "api/api_state.h"
#include "host/app_builder.h"
#include "host/native_backend.h"
#include "host/platform.h"
#include "host/plugins/notification_plugin.h"
#include "host/plugins/os_plugin.h"
#include "host/plugins/single_instance_plugin.h"
#include "host/plugins/window_plugin.h"
#include "host/plugins/window_state_plugin.h"
#include "lib/app_context.h"
#include "lib/context_thread.h"
#include "lib/dispatch_command.h"
#include "lib/menu.h"
#include "lib/on_second_instance.h"
#include "lib/setup_app.h"
#include "os/process.h"
#include "os/taskbar_identity.h"
#include "os/user_folders.h"

namespace tavlora {
namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 101;
}

// The program's threads stop in this order once the event loop has ended,
// so that none of them reaches what has gone:
// 1. No new work: the loop takes no more calls; `run` has called the
//    plugins' exit hooks and joined the worker pool, which from then on
//    drops what is queued or posted.
// 2. The HTTP client ends its transfers (each completes with an error, and
//    the continuation it posts is dropped by the closed pool) and joins its
//    network thread.
// 3. Only then, with no thread of ours left, do the client and the state go,
//    with the app.
void stop_api_traffic(host::App& app) {
  if (auto state = app.state<api::ApiState>()) state->client->stop();
}

}  // namespace

int process_main(host::EmbeddedAssets assets, std::string_view page_query) {
  // Failing, Windows groups the windows by the executable; start-up goes on.
  os::set_taskbar_identity(app_identifier);
  host::set_process_identity(app_identifier);
  os::ignore_relative_folder_settings();
  // Each api_request in flight holds a socket, and the web engine shares
  // the same limit: the default soft limit is soon reached.
  os::raise_open_file_limit();
  return run_app(std::move(assets), page_query);
}

int run_app(host::EmbeddedAssets assets, std::string_view page_query) {
  host::AppBuilder builder(host::native_backend());
  // The window commands the page's capability grants come with the host;
  // the program's own plugins follow in their order.
  builder.plugin(host::window_plugin())
      .plugin(host::single_instance_plugin(on_second_instance))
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
