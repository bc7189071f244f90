// A command that throws still answers its call: the exception becomes the
// call's rejection and goes no further, neither into the C code that called
// us nor past the bridge.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "host/invoke.h"
#include "support/caught_failure.h"

namespace tavlora::host {

// "command <key> failed: <what>", `key` as the page sent it.
std::string command_failed_text(std::string_view key, std::string_view what);

// Runs `work`, which answers `resolver`; when it throws, the call is
// rejected with command_failed_text (unless `work` has answered already).
template <class Work>
void answer_guarded(std::string_view key, Resolver& resolver, Work&& work) noexcept {
  try {
    std::forward<Work>(work)();
  } catch (...) {
    const std::string what = caught_failure_text();
    try {
      resolver.reject(command_failed_text(key, what));
    } catch (...) {
      log_caught_failure("rejecting a failed call");
    }
  }
}

}  // namespace tavlora::host
