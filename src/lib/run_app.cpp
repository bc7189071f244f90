#include "lib/run_app.h"

#include <cstdio>
#include <cstdlib>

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

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(101);
}

}  // namespace

void process_main(host::EmbeddedAssets assets) {
  host::set_process_identity(app_identifier);
  run_app(assets);
}

void run_app(host::EmbeddedAssets assets) {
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
  if (!context) fail(context.error());
  builder.access_check(host::runtime_authority_check(context->runtime_authority));
  auto built = builder.build(std::move(*context));
  if (!built) fail("error while running the application: " + built.error());
  auto ran = built->run({});
  if (!ran) fail(ran.error());
  std::exit(0);
}

}  // namespace tavlora
