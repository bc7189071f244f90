// The body step of api_request: a multipart form, a JSON body, or none.
#pragma once

#include "api/multipart_form.h"
#include "api/request_record.h"
#include "net/http_request.h"
#include "support/expected.h"

namespace tavlora::api {

// Appends Content-Type and Content-Length for the form and makes its bytes
// the body.
void set_multipart_body(net::HttpRequest& request, const MultipartForm& form);

// Writes `value` as compact JSON; adds Content-Type "application/json" only
// when the request has none yet.
void set_json_body(net::HttpRequest& request, const nlohmann::json& value);

// `multipart`, when given (even empty), wins over `body`. A part that cannot
// be built ends the call with its text, even on a request already failed by
// a header; then nothing of the form is set.
Result<void> attach_request_body(net::HttpRequest& request, ApiRequest& req);

}  // namespace tavlora::api
