#include "lib/on_second_instance.h"

#include "windows_icon/taskbar_icon.h"

namespace tavlora {

void on_second_instance(host::App& app, std::vector<std::string>, std::string) {
  auto main = app.window("main");
  if (!main) return;
  windows_icon::set_taskbar_icon(*main);
  // A minimized window stays minimized; show and focus are all it gets.
  main->show();
  main->set_focus();
}

}  // namespace tavlora
