// The app's one list of the user's picks, which the dialog plugin fills and
// the file-system plugin reads, kept as managed state.
#pragma once

#include <memory>

#include "host/app.h"
#include "host/plugins/chosen_paths.h"

namespace tavlora::host {

// Made on first use. Main thread.
inline std::shared_ptr<ChosenPaths> chosen_paths(App& app) {
  if (auto existing = app.state<ChosenPaths>()) return existing;
  auto made = std::make_shared<ChosenPaths>();
  app.manage(made);
  return made;
}

}  // namespace tavlora::host
