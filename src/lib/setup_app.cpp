/*
 * Adds the dialog, file system and shell plugins, then creates the API state under the roaming
 * data folder named by the config's identifier and hands it to the app to manage, and finally
 * gives window "main" its taskbar icon. Each step runs only if every earlier one succeeded.
 */
#include "lib/setup_app.h"

#include "api/api_state.h"
#include "host/plugins/dialog_plugin.h"
#include "host/plugins/fs_plugin.h"
#include "host/plugins/shell_plugin.h"
#include "os/user_folders.h"
#include "windows_icon/focus_icon_handler.h"
#include "windows_icon/taskbar_icon.h"

namespace tavlora {
namespace {

void give_main_its_icon(host::Window& main) {
  windows_icon::set_taskbar_icon(main);
  windows_icon::register_focus_icon_handler(main);
}

}  // namespace

Result<void> setup_app(host::App& app) {
  // The first registration that fails is returned as it stands, and the plugins after it are not
  // registered.
  for (auto* make : {host::dialog_plugin, host::fs_plugin, host::shell_plugin}) {
    if (auto registered = app.register_plugin(make()); !registered) return registered;
  }
  auto state = api::ApiState::create(os::roaming_data_folder(), app.context().config.identifier);
  if (!state) return unexpected(std::move(state).error());
  app.manage(std::move(*state));
  if (auto main = app.window("main"); main && main->webview_label() == main->label())
    give_main_its_icon(*main);
  return {};
}

}  // namespace tavlora
