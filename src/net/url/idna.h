// Domain to ASCII: UTS #46 processing as URLs use it.
#pragma once

#include <string>
#include <string_view>

namespace tavlora::net::url {

// `domain` is UTF-8; its ASCII form is appended to `out`. Nontransitional,
// CheckBidi and CheckJoiners on; hyphen, STD3 and DNS-length rules off.
// False on any other error or an empty result.
bool append_domain_to_ascii(std::string& out, std::string_view domain);

}  // namespace tavlora::net::url
