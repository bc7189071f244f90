// How the writer escapes the bytes of a string, shared by the writer of
// values and the one-pass rewriter.
#pragma once

#include <array>

namespace tavlora {

// 0: copy as is; otherwise the letter of a short escape, or 'u' for \u00XX
// (lower-case hex digits).
constexpr std::array<char, 256> make_json_escapes() {
  std::array<char, 256> escapes{};
  for (std::size_t c = 0; c < 0x20; ++c) escapes[c] = 'u';
  escapes['\b'] = 'b';
  escapes['\t'] = 't';
  escapes['\n'] = 'n';
  escapes['\f'] = 'f';
  escapes['\r'] = 'r';
  escapes['"'] = '"';
  escapes['\\'] = '\\';
  return escapes;
}
inline constexpr auto kJsonEscapes = make_json_escapes();

// Writes the escape of a byte whose kJsonEscapes entry is not 0; gives the
// end. At most six bytes.
inline char* write_json_escape(char* out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape = kJsonEscapes[byte];
  *out++ = '\\';
  *out++ = escape;
  if (escape == 'u') {
    *out++ = '0';
    *out++ = '0';
    *out++ = kHex[byte >> 4];
    *out++ = kHex[byte & 0xF];
  }
  return out;
}

}  // namespace tavlora
