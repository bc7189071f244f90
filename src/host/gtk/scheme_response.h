// Answering a request of the app's scheme.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace tavlora::host::detail {

// Answers with the body that `body` gives, `length` bytes or -1 while that
// is not known. `allow_origin`, when set, lets a frame of that origin read
// the answer.
void respond(WebKitURISchemeRequest* request, int status, GInputStream* body, gint64 length,
             const char* content_type, const std::string& allow_origin);
// Answers with a whole body.
void finish_request(WebKitURISchemeRequest* request, int status, std::string body,
                    const char* content_type, const std::string& allow_origin);

}  // namespace tavlora::host::detail
