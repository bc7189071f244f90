// Percent-encoding and -decoding of URL components, byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlora::net::url {

// Each set is a bit, so one table answers every set; every byte outside
// printable ASCII is in all of them.
enum EncodeSet : std::uint8_t {
  c0_control_set = 1 << 0,
  fragment_set = 1 << 1,
  query_set = 1 << 2,
  special_query_set = 1 << 3,
  path_set = 1 << 4,
  userinfo_set = 1 << 5,
  component_set = 1 << 6,
};

bool in_encode_set(unsigned char byte, EncodeSet set);

// Appends `bytes` with every byte of `set` written as "%XX".
void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set);
void append_percent_encoded(std::string& out, unsigned char byte, EncodeSet set);

// "%XX" becomes its byte; a "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view input);

void append_hex_escape(std::string& out, unsigned char byte);

}  // namespace tavlora::net::url
