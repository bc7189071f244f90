/*
 * Holds a request's method, URL, header fields and body. Bad input to append_header sets the
 * failed flag, after which appends and set_body are ignored, so the sender sees one clear failure
 * instead of a partly built request.
 */
#include "net/http_request.h"

#include <algorithm>

#include "net/http_field_rules.h"
#include "support/ascii_case.h"

namespace tavlora::net {

HttpRequest::HttpRequest(std::string method, Url url)
    : method_(std::move(method)), url_(std::move(url)) {}

void HttpRequest::append_header(std::string_view name, std::string_view value) {
  if (failed_) return;
  if (!is_token(name) || !is_field_value(value)) {
    failed_ = true;
    return;
  }
  auto same_name = [name](const Field& f) { return equals_ignoring_ascii_case(f.first, name); };
  // For example, appending "accept: b" after "Accept: a" adds "b" as a second value under the name
  // "Accept".
  if (auto it = std::find_if(headers_.begin(), headers_.end(), same_name); it != headers_.end()) {
    it->second.emplace_back(value);
  } else {
    headers_.push_back({std::string(name), {std::string(value)}});
  }
}

bool HttpRequest::has_header(std::string_view name) const {
  return std::any_of(headers_.begin(), headers_.end(),
                     [name](const Field& f) { return equals_ignoring_ascii_case(f.first, name); });
}

void HttpRequest::set_body(std::string bytes) {
  // Once the request has failed, the body stays as it was.
  if (!failed_) body_ = std::move(bytes);
}

}  // namespace tavlora::net
