/*
 * Does nothing and always reports success.
 */
#include "os/taskbar_identity.h"

namespace tavlora::os {

bool set_taskbar_identity(std::string_view) { return true; }

}  // namespace tavlora::os
