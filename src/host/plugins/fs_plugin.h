// The file-system commands granted to the page. Reads, "exists" and
// "mkdir" reach the app's own folders and the files picked in a dialog;
// "write_file" writes only a path the save dialog returned in this run.
#pragma once

#include <memory>

#include "host/plugin.h"

namespace tavlora::host {

std::unique_ptr<Plugin> fs_plugin();

}  // namespace tavlora::host
