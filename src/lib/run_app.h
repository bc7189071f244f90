// Assembles and runs the application until its event loop ends, then takes
// it down and joins every thread it started; returns the process's exit
// code (101 when start-up fails).
#pragma once

#include "host/assets/embedded_assets.h"

namespace tavlora {

// `assets` is the table of the page this program embeds.
int run_app(host::EmbeddedAssets assets);
int process_main(host::EmbeddedAssets assets);

}  // namespace tavlora
