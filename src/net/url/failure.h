// The parser's failure texts, which callers pass on word for word.
#pragma once

#include <string_view>

namespace tavlora::net::url {

inline constexpr std::string_view kEmptyHost = "empty host";
inline constexpr std::string_view kInvalidIdn = "invalid international domain name";
inline constexpr std::string_view kInvalidPort = "invalid port number";
inline constexpr std::string_view kInvalidIpv4 = "invalid IPv4 address";
inline constexpr std::string_view kInvalidIpv6 = "invalid IPv6 address";
inline constexpr std::string_view kInvalidDomainCharacter = "invalid domain character";
inline constexpr std::string_view kRelativeWithoutBase = "relative URL without a base";
inline constexpr std::string_view kRelativeWithOpaqueBase =
    "relative URL with a cannot-be-a-base base";
// Beyond what the component offsets can address.
inline constexpr std::string_view kTooLong = "URL too long";

}  // namespace tavlora::net::url
