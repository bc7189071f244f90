// The program's built-in context.
#pragma once

#include "host/assets/embedded_assets.h"
#include "host/context/context.h"

namespace tavlora {

// Names the program's folders and its one running instance.
inline constexpr const char* app_identifier = "org.tavlora.desktop";

// Builds the Context from the built-in configuration; the table of
// embedded files moves into it. Built-in values only, so it does not fail;
// if a built-in literal did not parse, it writes why to standard error and
// throws, which ends the start-up thread abnormally.
host::Context create_app_context(host::EmbeddedAssets assets);

}  // namespace tavlora

// The program's own table is made at build time from TAVLORA_FRONTEND_DIST
// by tavlora_embedded_assets() (tools/EmbedFrontend.cmake): link the target
// `tavlora_frontend_assets`, include "frontend_assets.h" and call
// tavlora::embedded::frontend_assets().
