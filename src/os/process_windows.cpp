#include <windows.h>

#include <limits>

#include "os/process.h"

namespace tavlora::os {

void raise_open_file_limit() {}

std::int64_t this_process_id() { return GetCurrentProcessId(); }

bool process_exists(std::int64_t pid) {
  if (pid <= 0 || pid > std::numeric_limits<DWORD>::max()) return false;
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  // Refused: it exists, but is not ours to see.
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  // A process that has ended stays as long as someone holds a handle on it.
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

}  // namespace tavlora::os
