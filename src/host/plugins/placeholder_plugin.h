// A plugin registered by name whose commands are not built yet: its
// commands answer "Command <name> not found".
#pragma once

#include <memory>
#include <string>

#include "host/plugin.h"

namespace tavlora::host {

std::unique_ptr<Plugin> placeholder_plugin(std::string name);

}  // namespace tavlora::host
