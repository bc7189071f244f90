#include "host/gtk/scheme_handler.h"

#include <cstdio>
#include <string>

#include <libsoup/soup.h>

#include "host/assets/serve_asset.h"
#include "host/bridge/bridge_script.h"
#include "host/bridge/invoke_key.h"
#include "host/gtk/app_impl.h"
#include "host/gtk/bridge_request.h"
#include "host/gtk/run_call.h"
#include "host/gtk/scheme_response.h"
#include "host/gtk/window_impl.h"

namespace tavlora::host::detail {
namespace {

constexpr const char* scheme = "tavlora";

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
  finish_request(request, 200, std::move(served->body), content_type.c_str(), {});
}

// One call in one request: its key is the rest of the path.
void answer_call(AppImpl& app, BridgeRequest& request, std::string_view encoded_key) {
  auto pending = std::make_shared<PendingAnswer>(request.request, request.allow_origin);
  Invoke call;
  call.command = percent_decoded(encoded_key);
  call.window_label = call.webview_label = request.webview_label;
  call.resolver = Resolver([pending](bool ok, std::string json_text) {
    pending->send(ok ? bridge_status_resolved : bridge_status_rejected, std::move(json_text));
  });
  if (request.bytes) {
    call.payload = InvokeBytes(request.body.begin(), request.body.end());
  } else {
    auto args = request.body.empty() ? nlohmann::json::object()
                                     : nlohmann::json::parse(request.body, nullptr, false);
    if (args.is_discarded()) return call.resolver.reject("invalid JSON in the call's arguments");
    call.payload = std::move(args);
  }
  run_call(app, std::move(call), request.origin);
}

void answer_bridge(AppImpl& app, WebKitURISchemeRequest* request, std::string_view target) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  BridgeRequest bridge;
  bridge.request = request;
  const auto origin_header = header(headers, "Origin");
  bridge.allow_origin = std::string(origin_header.value_or(""));
  if (std::string_view(webkit_uri_scheme_request_get_http_method(request)) == "OPTIONS") {
    finish_request(request, 204, {}, "text/plain", bridge.allow_origin);
    return;
  }
  const auto key = header(headers, std::string(invoke_key_header).c_str());
  if (!key || !invoke_key_matches(app.invoke_key, *key)) {
    std::fputs("tavlora: dropped a bridge call that carried a wrong invoke key\n", stderr);
    PendingAnswer dropped(request, bridge.allow_origin);  // ends it without an answer
    return;
  }
  bridge.origin = origin_of_request(origin_header, header(headers, "Referer"));
  bridge.webview_label = webview_label_of(webkit_uri_scheme_request_get_web_view(request));
  bridge.body = read_body(request);
  bridge.bytes = header(headers, "Content-Type") == "application/octet-stream";

  if (target == bridge_batch) {
    answer_batch(app, bridge);
  } else if (target.starts_with(bridge_ticket)) {
    answer_ticket(app, bridge, target.substr(bridge_ticket.size()));
  } else if (target.starts_with(bridge_call)) {
    answer_call(app, bridge, target.substr(bridge_call.size()));
  } else {
    PendingAnswer dropped(request, bridge.allow_origin);
  }
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& app = *static_cast<AppImpl*>(data);
  // Bridge targets are read from the URI as sent, still encoded, so that no
  // character of a command's name can change the path.
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  const std::string bridge_root = std::string(app_origin) + std::string(bridge_path);
  if (uri.starts_with(bridge_root)) {
    const std::string_view target = uri.substr(bridge_root.size());
    answer_bridge(app, request, target.substr(0, target.find_first_of("?#")));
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
