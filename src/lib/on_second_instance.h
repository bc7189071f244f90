// What the running instance does when the program is started again.
#pragma once

#include <string>
#include <vector>

#include "host/app.h"

namespace tavlora {

// Brings window "main" forward with its icon; the arguments and working
// folder of the second start are not looked at. Main thread.
void on_second_instance(host::App& app, std::vector<std::string> args, std::string cwd);

}  // namespace tavlora
