// One running instance per identifier. A second start hands its command
// line and working folder to the running instance and ends with exit code 0
// while the application is being built, before it creates any window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/plugin.h"

namespace tavlora::host {

// Runs in the first instance, on the main thread.
using SecondInstanceCallback =
    std::function<void(App&, std::vector<std::string> args, std::string cwd)>;

std::unique_ptr<Plugin> single_instance_plugin(SecondInstanceCallback callback);

}  // namespace tavlora::host
