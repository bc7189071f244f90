// Opening a URL, or a path of this machine, with the application the
// desktop has for it.
#pragma once

#include <functional>
#include <string>

#include "support/expected.h"

namespace tavlora::host {

// A text with a URI scheme is a URI; anything else a path. Returns at once;
// `done` gets the desktop's answer on the main thread. Main thread.
void open_uri(const std::string& target, std::function<void(Result<void>)> done);

}  // namespace tavlora::host
