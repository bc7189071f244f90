/*
 * Builds the failure texts for a call's arguments and reads a request body into a string in
 * chunks, stopping at the body's end, once more than a bound has been read, or at a read error.
 */
#include "host/core/call_body.h"

#include "support/caught_failure.h"

namespace tavlora::host::detail {

std::string call_body_unreadable_text(std::string_view why) {
  return "the call's arguments could not be read: " + std::string(why);
}

std::string call_body_too_large_text() {
  return "the call's arguments are larger than the bridge takes (" +
         std::to_string(max_call_body / (1024 * 1024)) + " MiB)";
}

Result<bool> read_call_body(RequestBody& source, std::string& body, std::size_t stop_after) {
  char chunk[16 * 1024];
  try {
    // The size is checked before each read, so a body that returns false can hold up to one chunk
    // more than stop_after.
    while (body.size() <= stop_after) {
      const auto read = source.read(chunk, sizeof chunk);
      if (!read) return unexpected(call_body_unreadable_text(read.error()));
      if (*read == 0) return true;
      body.append(chunk, *read);
    }
    return false;
  } catch (...) {
    std::string().swap(body);  // what was read is of no use, and frees room for the text
    return unexpected(call_body_unreadable_text(caught_failure_text()));
  }
}

}  // namespace tavlora::host::detail
