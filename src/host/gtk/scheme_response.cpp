/*
 * Builds the engine's response to a scheme request from a ResponseHead and a stream body, then
 * finishes the request with it.
 */
#include "host/gtk/scheme_response.h"

#include <libsoup/soup.h>

#include "host/gtk/gobject_ptr.h"

namespace tavlora::host::gtk {

void respond(WebKitURISchemeRequest* request, const ResponseHead& head, GInputStream* body,
             std::optional<std::size_t> length) {
  auto response = adopt(webkit_uri_scheme_response_new(
      body, length ? static_cast<gint64>(*length) : gint64{-1}));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(head.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), head.content_type.c_str());
  // The type as a header too, so that the page's own fetch sees it.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", head.content_type.c_str());
  // Extra headers follow the type; a Content-Type among them is appended as a second value, not a
  // replacement.
  for (const auto& [name, value] : head.headers)
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes it
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace tavlora::host::gtk
