#include <windows.h>

#include "os/thread_name.h"
#include "os/utf16.h"

namespace tavlora::os {

void name_this_thread(const char* name) {
  // Windows has it since 10 (1607): looked up, so that the program still
  // starts on older systems, where the threads stay unnamed.
  using SetThreadDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set_description =
      reinterpret_cast<SetThreadDescription>(reinterpret_cast<void (*)()>(
          GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (set_description) set_description(GetCurrentThread(), utf16_from_utf8(name).c_str());
}

}  // namespace tavlora::os
