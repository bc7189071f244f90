#include "host/gtk/scheme_response.h"

#include <libsoup/soup.h>

#include "host/gtk/gobject_ptr.h"
#include "host/gtk/response_stream.h"

namespace tavlora::host::detail {

void respond(WebKitURISchemeRequest* request, int status, GInputStream* body, gint64 length,
             const char* content_type, const std::string& allow_origin) {
  auto response = gtk::adopt(webkit_uri_scheme_response_new(body, length));
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type);
  // The type as a header too, so that the page's own fetch sees it.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type);
  if (!allow_origin.empty()) {
    // Lets a remote frame read its refusal; its calls are checked as remote.
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", allow_origin.c_str());
    soup_message_headers_append(headers, "Access-Control-Allow-Headers", "*");
    soup_message_headers_append(headers, "Access-Control-Allow-Methods", "POST");
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes it
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void finish_request(WebKitURISchemeRequest* request, int status, std::string body,
                    const char* content_type, const std::string& allow_origin) {
  const auto length = static_cast<gint64>(body.size());
  const gtk::ResponseStream stream(std::move(body));
  respond(request, status, stream.get(), length, content_type, allow_origin);
}

}  // namespace tavlora::host::detail
