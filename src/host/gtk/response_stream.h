// A response body that the engine reads while it is still being written,
// as a stream of GIO: the bridge appends each answer as it is ready. Main
// thread only.
#pragma once

#include <string>

#include <gio/gio.h>

#include "host/core/scheme_request.h"
#include "host/gtk/gobject_ptr.h"

namespace tavlora::host::gtk {

class ResponseStream final : public ResponseBody {
 public:
  ResponseStream();
  // A stream of one whole body, finished.
  explicit ResponseStream(std::string body);

  GInputStream* get() const { return stream_.get(); }
  // The next part; the engine's reads wait for it.
  void append(std::string part) override;
  // Nothing follows: once the parts are read, reads reach the end.
  void finish() override;
  // False once the reader has gone away (closed or cancelled the stream).
  bool read_on() const override;

 private:
  GObjectPtr<GInputStream> stream_;
};

}  // namespace tavlora::host::gtk
