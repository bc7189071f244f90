// Assembles and runs the application until its event loop ends, then takes
// it down and joins every thread it started; returns the process's exit
// code (101 when start-up fails).
#pragma once

#include <string_view>

#include "host/assets/embedded_assets.h"

namespace tavlora {

// `assets` is the table of the page this program embeds. `page_query`, when
// not empty, is the query each window's page starts with: how a program built
// for tests tells its page what the test set up for it.
int run_app(host::EmbeddedAssets assets, std::string_view page_query = {});
int process_main(host::EmbeddedAssets assets, std::string_view page_query = {});

}  // namespace tavlora
