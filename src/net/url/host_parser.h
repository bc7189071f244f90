// The host parser: domains, IPv4 and IPv6 addresses for special schemes,
// opaque hosts for the others.
#pragma once

#include <string>
#include <string_view>

#include "net/url.h"

namespace tavlora::net::url {

// Appends the serialised host to `out` and gives its kind, or fails with one
// of the parser's failure texts (and leaves `out` to be discarded).
Result<HostKind> append_host(std::string& out, std::string_view input, bool special);

}  // namespace tavlora::net::url
