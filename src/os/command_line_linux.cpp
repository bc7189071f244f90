#include "os/command_line.h"

namespace tavlora::os {
namespace {

int kept_count = 0;
char** kept_arguments = nullptr;

// glibc calls each function of .init_array with main's own arguments, before
// main: the command line is kept as the process got it, with no help from
// main and nothing read back from /proc. The strings stay for the life of
// the process.
void keep_arguments(int count, char** arguments, char**) {
  kept_count = count;
  kept_arguments = arguments;
}
using StartHook = void (*)(int, char**, char**);
[[gnu::section(".init_array"), gnu::used]] StartHook keep_at_start = keep_arguments;

}  // namespace

std::vector<std::string> command_line() {
  return std::vector<std::string>(kept_arguments, kept_arguments + kept_count);
}

}  // namespace tavlora::os
