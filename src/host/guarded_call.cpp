/*
 * Builds answer_guarded's rejection text: "save" and "disk full" give "command save failed: disk
 * full".
 */
#include "host/guarded_call.h"

namespace tavlora::host {

std::string command_failed_text(std::string_view key, std::string_view what) {
  return "command " + std::string(key) + " failed: " + std::string(what);
}

}  // namespace tavlora::host
