// Domain to ASCII: UTS #46 processing as URLs use it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavlora::net::url {

// `domain` is UTF-8. Nontransitional, CheckBidi and CheckJoiners on;
// hyphen, STD3 and DNS-length rules off. nullopt on any other error or an
// empty result.
std::optional<std::string> domain_to_ascii(std::string_view domain);

}  // namespace tavlora::net::url
