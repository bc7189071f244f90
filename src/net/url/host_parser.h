// The host parser: domains, IPv4 and IPv6 addresses for special schemes,
// opaque hosts for the others.
#pragma once

#include <string>
#include <string_view>

#include "net/url.h"

namespace tavlora::net::url {

struct Host {
  std::string text;  // serialised
  HostKind kind = HostKind::empty;
};

// Fails with one of the parser's failure texts.
Result<Host> parse_host(std::string_view input, bool special);

}  // namespace tavlora::net::url
