// The single instance through the desktop session: the instance owns a
// name on the session bus, the identifier; a second start finds the name
// taken and sends its command line to its owner.
#pragma once

#include <memory>

#include "host/desktop/single_instance.h"
#include "host/gtk/session_bus.h"

namespace tavlora::host::gtk {

std::unique_ptr<InstanceClaim> session_instance_claim(SessionBus& session);

}  // namespace tavlora::host::gtk
