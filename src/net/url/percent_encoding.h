// Percent-encoding and -decoding of URL components, byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/url/byte_set.h"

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
};

// Appends `bytes` with every byte of `set` written as "%XX".
void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set);
void append_percent_encoded(std::string& out, unsigned char byte, EncodeSet set);
// The same up to the first byte of `stops`; returns how many bytes it read.
std::size_t append_percent_encoded_until(std::string& out, std::string_view bytes,
                                         const ByteSet& stops, EncodeSet set);

// "%XX" becomes its byte; a "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view input);

void append_hex_escape(std::string& out, unsigned char byte);

}  // namespace tavlora::net::url
