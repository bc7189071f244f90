#include "host/gtk/scheme_response.h"

#include <libsoup/soup.h>

#include "host/bridge/bridge_script.h"
#include "host/gtk/main_thread.h"

namespace tavlora::host::detail {
namespace {

// Hands the body to the engine without copying it.
GInputStream* stream_of(std::string body) {
  auto* owned = new std::string(std::move(body));
  auto bytes = gtk::GBytesPtr(g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
      owned));
  return g_memory_input_stream_new_from_bytes(bytes.get());
}

}  // namespace

void finish_request(WebKitURISchemeRequest* request, int status, std::string body,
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

PendingAnswer::~PendingAnswer() {
  if (request_) send(bridge_status_dropped, {});
}

void PendingAnswer::send(int status, std::string body) {
  gtk::run_on_main([request = std::shared_ptr<WebKitURISchemeRequest>(request_.release(),
                                                                       gtk::GObjectUnref{}),
                    origin = allow_origin_, status, body = std::move(body)]() mutable {
    finish_request(request.get(), status, std::move(body), "application/json", origin);
  });
}

}  // namespace tavlora::host::detail
