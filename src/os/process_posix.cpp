/*
 * POSIX versions of the process calls: getrlimit and setrlimit, getpid, and a kill with signal 0
 * as a probe.
 */
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "os/process.h"

namespace tavlora::os {

void raise_open_file_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  (void)::setrlimit(RLIMIT_NOFILE, &limit);
}

std::int64_t this_process_id() { return ::getpid(); }

bool process_exists(std::int64_t pid) {
  if (pid <= 0 || static_cast<pid_t>(pid) != pid) return false;
  // Any error other than ESRCH, such as EPERM, still means the process exists.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace tavlora::os
