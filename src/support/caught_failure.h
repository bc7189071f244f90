// What an exception says when it reaches a place where C calls into ours
// (a worker's task, a GLib callback, a listener): it goes no further, and
// becomes a call's rejection or a line on standard error.
#pragma once

#include <string>
#include <string_view>

namespace tavlora {

// The exception being handled, as text: its what(), "out of memory" for a
// failed allocation, a fixed text for one that is not a std::exception.
// Only inside a catch block.
std::string caught_failure_text() noexcept;

// Writes "tavlora: <what> failed: <the exception's text>" to standard
// error. Only inside a catch block.
void log_caught_failure(std::string_view what) noexcept;

}  // namespace tavlora
