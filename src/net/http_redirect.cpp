/*
 * Tells which statuses are redirects and rewrites a request in place for the next hop. The client
 * calls follow_redirect only after it has checked the status, the redirect count and the target's
 * scheme. The method, body and framing fields may change, and credentials are dropped when the
 * origin changes.
 */
#include "net/http_redirect.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "net/http_field_rules.h"
#include "support/ascii_case.h"

namespace tavlora::net {
namespace {

void drop_headers(std::vector<HttpRequest::Field>& headers,
                  std::initializer_list<std::string_view> names) {
  std::erase_if(headers, [names](const HttpRequest::Field& f) {
    return std::any_of(names.begin(), names.end(),
                       [&f](std::string_view n) { return equals_ignoring_ascii_case(f.first, n); });
  });
}

bool same_origin(const Url& a, const Url& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

}  // namespace

bool is_redirect_status(std::uint16_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void follow_redirect(HttpRequest& request, std::uint16_t status, Url target) {
  // For example, a 302 after a POST becomes a GET, while a 302 after a PUT keeps PUT and its body.
  // A 303 after a DELETE becomes a GET, but a 303 after a HEAD stays a HEAD.
  bool becomes_get = ((status == 301 || status == 302) && request.method_ == "POST") ||
                     (status == 303 && request.method_ != "HEAD");
  if (becomes_get) {
    request.method_ = "GET";
    request.body_.reset();
    // With the body gone, a leftover Content-Length or Transfer-Encoding would no longer fit it,
    // and sending the hop would fail.
    drop_headers(request.headers_, {"Content-Type", "Content-Length", "Content-Encoding",
                                    "Content-Language", "Content-Location", "Transfer-Encoding"});
  }
  // Origins compare scheme, host and port, so going from http to https on the same host still
  // drops these headers.
  if (!same_origin(request.url_, target)) {
    drop_headers(request.headers_, {"Authorization", "Cookie", "Proxy-Authorization"});
  }
  request.url_ = std::move(target);
}

}  // namespace tavlora::net
