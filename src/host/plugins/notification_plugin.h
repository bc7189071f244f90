// Desktop notifications for the page. Permission is always granted here:
// the desktop, not the app, lets the user silence them.
#pragma once

#include <memory>

#include "host/plugin.h"

namespace tavlora::host {

std::unique_ptr<Plugin> notification_plugin();

}  // namespace tavlora::host
