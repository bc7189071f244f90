// The process's own command line.
#pragma once

#include <string>
#include <vector>

namespace tavlora::os {

// The arguments the process was started with, the program's name first, in
// UTF-8: as the process got them on Linux, split by the system's rules from
// its one command line on Windows.
std::vector<std::string> command_line();

}  // namespace tavlora::os
