// The origin text of a URL, as the Origin and Referer fields carry it.
#pragma once

#include <optional>
#include <string>

#include "net/url.h"

namespace tavlora::api {

// "scheme://host[:port]", never a user, path or trailing "/"; none when the
// URL has no host. The parser already dropped a default port.
std::optional<std::string> url_origin(const net::Url& url);

}  // namespace tavlora::api
