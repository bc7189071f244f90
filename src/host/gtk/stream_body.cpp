/*
 * Reads a request body's GIO stream in blocking chunks, turning a GIO error into its message as
 * the failure text.
 */
#include "host/gtk/stream_body.h"

namespace tavlora::host::gtk {

Result<std::size_t> StreamBody::read(char* buffer, std::size_t size) {
  GError* error = nullptr;
  const gssize read = g_input_stream_read(stream_.get(), buffer, size, nullptr, &error);
  if (read < 0) return unexpected(std::string(GErrorPtr(error)->message));
  // Zero means the end of the stream.
  return static_cast<std::size_t>(read);
}

}  // namespace tavlora::host::gtk
