// How a request changes when the server redirects it.
#pragma once

#include <cstdint>

#include "net/http_request.h"
#include "net/url.h"

namespace tavlora::net {

// Followed at most this many times in a row; one more is an error.
inline constexpr int kMaxRedirects = 10;

bool is_redirect_status(std::uint16_t status);

// Makes `request` the next hop's request to `target`: 301/302 turn a POST
// into a GET and 303 turns anything but HEAD into a GET, both without body;
// 307/308 keep method and body. Credentials stay with their origin.
void follow_redirect(HttpRequest& request, std::uint16_t status, Url target);

}  // namespace tavlora::net
