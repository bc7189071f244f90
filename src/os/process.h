// What the program asks of the operating system about processes.
#pragma once

#include <cstdint>

namespace tavlora::os {

// Raises this process's limit of open files as far as it may (the soft
// limit to the hard one), as programs that hold many sockets do. Once, at
// process start; a failure leaves the limit as it was. Processes started
// later inherit the raised limit. Windows sets no such limit on handles or
// sockets: there it does nothing.
void raise_open_file_limit();

std::int64_t this_process_id();

// False only when no process has this id (one of another user counts).
bool process_exists(std::int64_t pid);

}  // namespace tavlora::os
