/*
 * Validates and trims UTF-8 text through one decoder, sequence_length, which accepts only
 * well-formed sequences and yields their code point. Trimming steps forward from the start and
 * back from the end while whole White_Space code points are found.
 */
#include "api/cookie_text.h"

#include <cstdint>

namespace tavlora::api {
namespace {

bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Length of the well-formed sequence at `text[i]`, or 0.
std::size_t sequence_length(std::string_view text, std::size_t i, std::uint32_t* code_point) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    *code_point = b0;
    return 1;
  }
  // Lead bytes C0 and C1 could only begin overlong pairs, and F5 and up only code points past
  // U+10FFFF, so they are refused.
  std::size_t n = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3
                : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  // Example: C3 A9 keeps 0x03 of the lead under mask 0x1F, then gives (0x03 << 6) | 0x29 = 0xE9.
  std::uint32_t c = b0 & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  if ((n == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (n == 4 && (c < 0x10000 || c > 0x10FFFF))) {
    return 0;
  }
  *code_point = c;
  return n;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  std::uint32_t c;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = sequence_length(text, i, &c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string_view trim_white_space(std::string_view text) {
  std::uint32_t c;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t n = sequence_length(text, start, &c);
    if (n == 0 || !is_white_space(c)) break;
    start += n;
  }
  std::size_t end = text.size();
  while (end > start) {
    // Step back to the start of the last sequence.
    std::size_t lead = end - 1;
    while (lead > start && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80 && end - lead < 4) --lead;
    std::size_t n = sequence_length(text, lead, &c);
    if (n != end - lead || !is_white_space(c)) break;
    end = lead;
  }
  return text.substr(start, end - start);
}

}  // namespace tavlora::api
