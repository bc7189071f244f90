#include "host/gtk/scheme_handler.h"

#include <cstdio>
#include <string>

#include <libsoup/soup.h>

#include "host/assets/serve_asset.h"
#include "host/bridge/bridge_script.h"
#include "host/bridge/invoke_key.h"
#include "host/bridge/route_call.h"
#include "host/gtk/app_impl.h"
#include "host/gtk/main_thread.h"
#include "host/gtk/window_impl.h"

namespace tavlora::host::detail {
namespace {

constexpr const char* scheme = "tavlora";

// Hands the body to the engine without copying it.
GInputStream* stream_of(std::string body) {
  auto* owned = new std::string(std::move(body));
  auto bytes = gtk::GBytesPtr(g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
      owned));
  return g_memory_input_stream_new_from_bytes(bytes.get());
}

void finish(WebKitURISchemeRequest* request, int status, std::string body,
            const char* content_type, const std::string& allow_origin) {
  const auto size = static_cast<gint64>(body.size());
  auto stream = gtk::adopt(stream_of(std::move(body)));
  auto response = gtk::adopt(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type);
  if (!allow_origin.empty()) {
    // Lets a remote frame read its refusal; its calls are checked as remote.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", allow_origin.c_str());
    soup_message_headers_append(headers, "Access-Control-Allow-Headers", "*");
    soup_message_headers_append(headers, "Access-Control-Allow-Methods", "POST");
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes it
  }
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// One pending answer; an answer never given still ends the request, as dropped.
class PendingAnswer {
 public:
  PendingAnswer(WebKitURISchemeRequest* request, std::string allow_origin)
      : request_(gtk::ref(request)), allow_origin_(std::move(allow_origin)) {}
  PendingAnswer(const PendingAnswer&) = delete;
  PendingAnswer& operator=(const PendingAnswer&) = delete;
  ~PendingAnswer() {
    if (request_) send(bridge_status_dropped, {});
  }

  void send(int status, std::string body) {
    gtk::run_on_main([request = std::shared_ptr<WebKitURISchemeRequest>(
                          request_.release(), gtk::GObjectUnref{}),
                      origin = allow_origin_, status, body = std::move(body)]() mutable {
      finish(request.get(), status, std::move(body), "application/json", origin);
    });
  }

 private:
  gtk::GObjectPtr<WebKitURISchemeRequest> request_;
  std::string allow_origin_;
};

std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  if (!value) return std::nullopt;
  return std::string_view(value);
}

std::string read_body(WebKitURISchemeRequest* request) {
  auto stream = gtk::adopt(webkit_uri_scheme_request_get_http_body(request));
  std::string body;
  if (!stream) return body;
  char chunk[65536];
  gsize read = 0;
  while (g_input_stream_read_all(stream.get(), chunk, sizeof chunk, &read, nullptr, nullptr) &&
         read > 0) {
    body.append(chunk, read);
    if (read < sizeof chunk) break;
  }
  return body;
}

std::string percent_decoded(std::string_view text) {
  gtk::GCharPtr decoded(g_uri_unescape_segment(text.data(), text.data() + text.size(), nullptr));
  return decoded ? decoded.get() : std::string(text);
}

void serve_page_file(AppImpl& app, WebKitURISchemeRequest* request) {
  auto served = serve_asset(*app.context.assets, webkit_uri_scheme_request_get_path(request));
  if (!served) {
    auto error = gtk::GErrorPtr(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  const std::string content_type(served->content_type);
  finish(request, 200, std::move(served->body), content_type.c_str(), {});
}

void handle_bridge_call(AppImpl& app, WebKitURISchemeRequest* request, std::string_view name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const auto origin_header = header(headers, "Origin");
  const std::string allow_origin(origin_header.value_or(""));
  if (std::string_view(webkit_uri_scheme_request_get_http_method(request)) == "OPTIONS") {
    finish(request, 204, {}, "text/plain", allow_origin);
    return;
  }
  auto pending = std::make_shared<PendingAnswer>(request, allow_origin);
  const auto key = header(headers, std::string(invoke_key_header).c_str());
  if (!key || !invoke_key_matches(app.invoke_key, *key)) {
    std::fputs("tavlora: dropped a bridge call that carried a wrong invoke key\n", stderr);
    return;  // `pending` ends the request without an answer
  }
  const CallOrigin origin = origin_of_request(origin_header, header(headers, "Referer"));

  Invoke call;
  call.command = percent_decoded(name);
  call.webview_label = webview_label_of(webkit_uri_scheme_request_get_web_view(request));
  call.window_label = call.webview_label;
  std::string body = read_body(request);
  if (header(headers, "Content-Type") == "application/octet-stream") {
    call.payload = InvokeBytes(body.begin(), body.end());
  } else {
    call.payload = body.empty() ? nlohmann::json::object()
                                : nlohmann::json::parse(body, nullptr, false);
  }
  call.resolver = Resolver([pending](bool ok, std::string json_text) {
    pending->send(ok ? bridge_status_resolved : bridge_status_rejected, std::move(json_text));
  });
  if (auto* payload = std::get_if<nlohmann::json>(&call.payload); payload && payload->is_discarded()) {
    call.resolver.reject("invalid JSON in the call's arguments");
    return;
  }

  const std::string key_text = call.command;
  const CallRoute route = route_call(key_text, call.window_label, call.webview_label, origin,
                                     *app.access_check, app.access_lock);
  App handle = app.handle();
  if (const auto* refused = std::get_if<Refused>(&route)) {
    call.resolver.reject(refused->text);
  } else if (const auto* to_plugin = std::get_if<ToPlugin>(&route)) {
    Plugin* plugin = app.plugin_named(to_plugin->target.plugin);
    if (!plugin) {
      call.resolver.reject(plugin_not_found_text(to_plugin->target.plugin));
      return;
    }
    const std::string command(to_plugin->target.command);
    call.command = command;
    if (!plugin->handle(handle, command, call)) call.resolver.reject(command_not_found_text(command));
  } else if (!app.command_handler || !app.command_handler(handle, call)) {
    call.resolver.reject(command_not_found_text(key_text));
  }
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& app = *static_cast<AppImpl*>(data);
  // The name is taken from the URI as sent, still encoded, so that no
  // character of it can change the path.
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  const std::string calls = std::string(app_origin) + std::string(bridge_path);
  if (uri.starts_with(calls)) {
    const std::string_view name = uri.substr(calls.size());
    handle_bridge_call(app, request, name.substr(0, name.find_first_of("?#")));
  } else {
    serve_page_file(app, request);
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
