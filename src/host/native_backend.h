// The backend this build of the program runs on: GTK 3 and WebKitGTK on
// Linux (gtk/). Another system's backend, a sibling folder of gtk/, would
// define it there.
#pragma once

#include <memory>

#include "host/core/backend.h"

namespace tavlora::host {

// Starts reaching the desktop session at once, on a thread of its own, so
// that the single instance's claim later has little left to wait for.
std::unique_ptr<Backend> native_backend();

}  // namespace tavlora::host
