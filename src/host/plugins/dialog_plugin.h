// Native dialogs for the page: "message" (a message box or a question),
// "save" and "open" (file choosers). Each is modal to the calling window
// and answers when the user closes it, without holding up other calls.
#pragma once

#include <memory>

#include "host/plugin.h"

namespace tavlora::host {

std::unique_ptr<Plugin> dialog_plugin();

}  // namespace tavlora::host
