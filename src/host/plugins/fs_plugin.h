// The file-system commands granted to the page, run on the worker pool.
// They reach only what the user picked in this run's open and save dialogs
// (a picked folder with everything below it), never the app's own folders
// nor what the scopes of the access table deny; "write_file" writes only a
// path the save dialog returned.
#pragma once

#include <memory>

#include "host/plugin.h"

namespace tavlora::host {

std::unique_ptr<Plugin> fs_plugin();

}  // namespace tavlora::host
