// "open": hands a path or URL that the "open" setting admits to the
// desktop's default handler for it.
#pragma once

#include <memory>

#include "host/plugin.h"

namespace tavlora::host {

std::unique_ptr<Plugin> shell_plugin();

}  // namespace tavlora::host
