/*
 * Attaches a body to an outgoing request. A multipart form is built first and only then written
 * with its headers; otherwise a JSON value is serialised. Each setter does nothing on a request
 * already marked failed.
 */
#include "api/request_body.h"

#include "support/json.h"

namespace tavlora::api {

void set_multipart_body(net::HttpRequest& request, const MultipartForm& form) {
  if (request.failed()) return;
  std::string body = form.body();
  request.append_header("Content-Type", form.content_type());
  request.append_header("Content-Length", std::to_string(body.size()));
  request.set_body(std::move(body));
}

void set_json_body(net::HttpRequest& request, const nlohmann::json& value) {
  if (request.failed()) return;
  if (!request.has_header("Content-Type")) request.append_header("Content-Type", "application/json");
  request.set_body(write_json(value));
}

Result<void> attach_request_body(net::HttpRequest& request, ApiRequest& req) {
  if (req.multipart) {
    // The parts are moved out of `req`, so its multipart list is consumed.
    auto form = build_multipart_form(std::move(*req.multipart));
    if (!form) return unexpected(std::move(form.error()));
    set_multipart_body(request, *form);
  } else if (req.body) {
    set_json_body(request, *req.body);
  }
  return {};
}

}  // namespace tavlora::api
