/*
 * Opens a URL or a file path with the desktop's default application, asynchronously, and reports
 * success or an error message to `done`.
 */
#include "host/gtk/desktop_services.h"
#include "host/gtk/glib_callback.h"
#include "host/gtk/gobject_ptr.h"

namespace tavlora::host::gtk {
namespace {

std::string uri_for(const std::string& target) {
  // Text with a scheme passes unchanged. Anything else is a path and becomes a file URI, resolved
  // against the current directory if it is relative.
  if (g_uri_peek_scheme(target.c_str())) return target;
  auto file = adopt(g_file_new_for_path(target.c_str()));
  return GCharPtr(g_file_get_uri(file.get())).get();
}

}  // namespace

void open_uri(const std::string& target, Desktop::Opened done) {
  const std::string uri = uri_for(target);
  auto ready = when_ready([done = std::move(done)](GObject*, GAsyncResult* result) {
    GError* raw_error = nullptr;
    if (g_app_info_launch_default_for_uri_finish(result, &raw_error)) return done(Result<void>{});
    GErrorPtr error(raw_error);
    // When GIO gives no error, the fallback text is reported.
    done(unexpected(std::string(error ? error->message : "the path or URL could not be opened")));
  });
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, ready.callback,
                                          ready.data);
}

}  // namespace tavlora::host::gtk
