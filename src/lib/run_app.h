// Assembles and runs the application; the process ends inside.
#pragma once

#include "host/assets/embedded_assets.h"

namespace tavlora {

// `assets` is the table of the page this program embeds.
[[noreturn]] void run_app(host::EmbeddedAssets assets);
[[noreturn]] void process_main(host::EmbeddedAssets assets);

}  // namespace tavlora
