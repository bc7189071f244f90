// A bridge request's body, the calls' arguments, read from the engine: to
// its end, up to a bound, or up to the failure that cuts it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/core/scheme_request.h"
#include "support/expected.h"

namespace tavlora::host::detail {

// The most one bridge request's body may hold. A request with more is not
// read beyond it, and its calls are refused with call_body_too_large_text.
inline constexpr std::size_t max_call_body = 256 * 1024 * 1024;

std::string call_body_too_large_text();
// The text of calls whose arguments could not be had: `why` says what
// failed.
std::string call_body_unreadable_text(std::string_view why);

// Appends what `source` gives to `body` until its end (true) or until
// `body` holds more than `stop_after` bytes (false). A read error, or no
// memory for the body, is a failure whose text says so: the body is cut,
// not whole.
Result<bool> read_call_body(RequestBody& source, std::string& body, std::size_t stop_after);

}  // namespace tavlora::host::detail
