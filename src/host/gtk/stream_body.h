// A request's body as the engine gives it: a GIO input stream.
#pragma once

#include <gio/gio.h>

#include "host/core/scheme_request.h"
#include "host/gtk/gobject_ptr.h"

namespace tavlora::host::gtk {

class StreamBody final : public RequestBody {
 public:
  explicit StreamBody(GObjectPtr<GInputStream> stream) : stream_(std::move(stream)) {}
  // Waits for the bytes.
  Result<std::size_t> read(char* buffer, std::size_t size) override;

 private:
  GObjectPtr<GInputStream> stream_;
};

}  // namespace tavlora::host::gtk
