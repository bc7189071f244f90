// The setup hook: what the program adds once window "main" exists.
#pragma once

#include "host/app.h"
#include "support/expected.h"

namespace tavlora {

Result<void> setup_app(host::App& app);

}  // namespace tavlora
