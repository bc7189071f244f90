// Facts about the operating system for the page: type, platform, family,
// architecture, version, executable extension and the user's locale.
#pragma once

#include <memory>

#include "host/plugin.h"

namespace tavlora::host {

std::unique_ptr<Plugin> os_plugin();

}  // namespace tavlora::host
