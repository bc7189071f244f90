// IPv4 and IPv6 hosts: the lenient parsers of the URL grammar and their
// canonical forms.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavlora::net::url {

using Ipv6Address = std::array<std::uint16_t, 8>;

// True when the last label (a trailing dot aside) is decimal or "0x" hex, so
// the host must be read as IPv4 ("1.2.3.4", "example.0x1f").
bool ends_in_a_number(std::string_view domain);

// Dotted, hex ("0x7f.1") and octal ("0177.1") parts, 1 to 4 of them.
std::optional<std::uint32_t> parse_ipv4(std::string_view input);
void append_ipv4(std::string& out, std::uint32_t address);

// The text between the brackets.
std::optional<Ipv6Address> parse_ipv6(std::string_view input);
// Lower-case hex with the first longest run of zero pieces compressed.
void append_ipv6(std::string& out, const Ipv6Address& address);

}  // namespace tavlora::net::url
