// What the program asks of the operating system about processes. Each
// system has its own implementation file (os_process_posix.cpp).
#pragma once

#include <cstdint>

namespace tavlora {

// Raises this process's limit of open files as far as it may (the soft
// limit to the hard one), as programs that hold many sockets do. Once, at
// process start; a failure leaves the limit as it was. Processes started
// later inherit the raised limit.
void raise_open_file_limit();

std::int64_t this_process_id();

// False only when no process has this id (one of another user counts).
bool process_exists(std::int64_t pid);

}  // namespace tavlora
