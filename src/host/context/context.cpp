/*
 * Searches the configured windows by label in order; the first match wins, and no match gives
 * null.
 */
#include "host/context/context.h"

namespace tavlora::host {

const WindowConfig* Context::window(std::string_view label) const {
  for (const WindowConfig& window : config.windows) {
    if (window.label == label) return &window;
  }
  return nullptr;
}

}  // namespace tavlora::host
