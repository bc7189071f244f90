/*
 * Wraps each engine request of the app's scheme as a SchemeRequest and passes it to the core's
 * handler, whose address the registration stores as the callback's data. EngineRequest borrows the
 * engine's request and its header table only for the length of the call. A body, if there is one,
 * is read through a StreamBody. The reply is a ResponseStream that the handler writes into,
 * answered through respond.
 */
#include "host/gtk/scheme_handler.h"

#include <string>

#include <libsoup/soup.h>

#include "host/bridge/call_origin.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/response_stream.h"
#include "host/gtk/scheme_response.h"
#include "host/gtk/stream_body.h"
#include "host/gtk/web_view_window.h"
#include "support/caught_failure.h"

namespace tavlora::host::gtk {
namespace {

class EngineRequest final : public SchemeRequest {
 public:
  explicit EngineRequest(WebKitURISchemeRequest* request)
      : request_(request), headers_(webkit_uri_scheme_request_get_http_headers(request)) {}

  std::string_view method() const override {
    return webkit_uri_scheme_request_get_http_method(request_);
  }
  std::string_view uri() const override { return webkit_uri_scheme_request_get_uri(request_); }
  std::string_view path() const override { return webkit_uri_scheme_request_get_path(request_); }
  std::optional<std::string_view> header(std::string_view name) const override {
    // A null header table and a header absent from it both give nullopt; the name is copied to get
    // a terminated string.
    const char* value =
        headers_ ? soup_message_headers_get_one(headers_, std::string(name).c_str()) : nullptr;
    if (!value) return std::nullopt;
    return std::string_view(value);
  }
  std::string_view webview_label() const override {
    return webview_label_of(webkit_uri_scheme_request_get_web_view(request_));
  }
  std::unique_ptr<RequestBody> take_body() override {
    auto stream = adopt(webkit_uri_scheme_request_get_http_body(request_));
    // A request without a body gives null, not an empty StreamBody.
    if (!stream) return nullptr;
    return std::make_unique<StreamBody>(std::move(stream));
  }

  std::unique_ptr<ResponseBody> make_body() override { return std::make_unique<ResponseStream>(); }
  void respond(const ResponseHead& head, ResponseBody& body,
               std::optional<std::size_t> length) override {
    // The cast holds only for bodies made by make_body, which are ResponseStreams.
    gtk::respond(request_, head, static_cast<ResponseStream&>(body).get(), length);
  }
  void fail_not_found() override {
    auto error = GErrorPtr(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found"));
    webkit_uri_scheme_request_finish_error(request_, error.get());
  }

 private:
  WebKitURISchemeRequest* request_;
  SoupMessageHeaders* headers_;
};

// Called by the engine: nothing may be thrown back into it.
void on_request(WebKitURISchemeRequest* request, gpointer data) {
  // Any exception, from wrapping the request or from the handler, is logged and swallowed here.
  try {
    EngineRequest engine_request(request);
    (*static_cast<Backend::SchemeHandler*>(data))(engine_request);
  } catch (...) {
    log_caught_failure("a request of the app's scheme");
  }
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, Backend::SchemeHandler& handler) {
  const std::string scheme(app_scheme);
  // The handler's address is the callback data, with no destroy function, so nothing here frees or
  // releases it.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request,
                                         &handler, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tavlora::host::gtk
