/*
 * Converts the UTF-8 identifier to UTF-16 and reports whether the system call returned a success
 * HRESULT.
 */
#include <windows.h>
#include <shobjidl.h>

#include "os/taskbar_identity.h"
#include "os/utf16.h"

namespace tavlora::os {

bool set_taskbar_identity(std::string_view identifier) {
  return SUCCEEDED(SetCurrentProcessExplicitAppUserModelID(utf16_from_utf8(identifier).c_str()));
}

}  // namespace tavlora::os
