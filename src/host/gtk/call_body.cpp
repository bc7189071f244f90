/*
 * Reads a call's body from the engine's stream in 16 KiB chunks, appending to a string, and gives
 * the texts for a body that cannot be read or is too large. The result is true at the end of the
 * stream, false once more than stop_after bytes are held, or the failure's text.
 */
#include "host/gtk/call_body.h"

#include "host/gtk/gobject_ptr.h"
#include "support/caught_failure.h"

namespace tavlora::host::detail {

std::string call_body_unreadable_text(std::string_view why) {
  return "the call's arguments could not be read: " + std::string(why);
}

std::string call_body_too_large_text() {
  // Integer division rounds down, so a bound of 64 MiB reads "64 MiB".
  return "the call's arguments are larger than the bridge takes (" +
         std::to_string(max_call_body / (1024 * 1024)) + " MiB)";
}

Result<bool> read_call_body(GInputStream* stream, std::string& body, std::size_t stop_after) {
  char chunk[16 * 1024];
  try {
    // The test comes before each read, so the body may pass stop_after by up to one chunk; a body
    // of exactly 16384 bytes with that bound is read, then the zero-length read returns true.
    while (body.size() <= stop_after) {
      GError* error = nullptr;
      const gssize read = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, &error);
      if (read < 0) return unexpected(call_body_unreadable_text(gtk::GErrorPtr(error)->message));
      // A read of zero bytes is the end of the stream.
      if (read == 0) return true;
      body.append(chunk, static_cast<std::size_t>(read));
    }
    return false;
  } catch (...) {
    std::string().swap(body);  // what was read is of no use, and frees room for the text
    return unexpected(call_body_unreadable_text(caught_failure_text()));
  }
}

}  // namespace tavlora::host::detail
