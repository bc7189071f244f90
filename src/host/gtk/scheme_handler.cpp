#include "host/gtk/scheme_handler.h"

#include <string>

#include "host/assets/serve_asset.h"
#include "host/bridge/bridge_script.h"
#include "host/gtk/app_impl.h"
#include "host/gtk/bridge_request.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/scheme_response.h"
#include "support/caught_failure.h"

namespace tavlora::host::detail {
namespace {

constexpr const char* scheme = "tavlora";

void serve_page_file(AppImpl& app, WebKitURISchemeRequest* request) {
  auto served = serve_asset(*app.context.assets, webkit_uri_scheme_request_get_path(request));
  if (!served) {
    auto error = gtk::GErrorPtr(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  const std::string content_type(served->content_type);
  finish_request(request, 200, std::move(served->body), content_type.c_str(), {});
}

void route_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& app = *static_cast<AppImpl*>(data);
  // Bridge targets are read from the URI as sent, still encoded, so that no
  // character of a command's name can change the path.
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  const std::string bridge_root = std::string(app_origin) + std::string(bridge_path);
  if (uri.starts_with(bridge_root)) {
    const std::string_view target = uri.substr(bridge_root.size());
    answer_bridge_request(app, request, target.substr(0, target.find_first_of("?#")));
  } else {
    serve_page_file(app, request);
  }
}

// Called by the engine: nothing may be thrown back into it.
void on_request(WebKitURISchemeRequest* request, gpointer data) {
  try {
    route_request(request, data);
  } catch (...) {
    log_caught_failure("a request of the app's scheme");
  }
}

}  // namespace

void register_app_scheme(AppImpl& app) {
  webkit_web_context_register_uri_scheme(app.web_context.get(), scheme, on_request, &app, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(app.web_context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
}

}  // namespace tavlora::host::detail
