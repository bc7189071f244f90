/*
 * Validates, repairs, decodes and encodes UTF-8. decode_at reads one sequence at a position and
 * gives either its code point or the length of the maximal ill-formed subsequence. is_valid_utf8
 * and decode_utf8_lossy alternate skip_ascii with decode_at. next_code_point steps a caller's
 * position, and write_utf8 and append_utf8 encode.
 */
#include "support/utf8.h"

#include <cstdint>
#include <cstring>

namespace tavlora {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;  // of the sequence, or of the maximal ill-formed subsequence
  bool ok;
};

// The lead byte fixes the number of continuation bytes and the range of the
// first one; that range is what rules out overlongs, surrogates and values
// above U+10FFFF.
Decoded decode_at(std::string_view s, std::size_t pos) {
  // Requires pos < s.size().
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return {b0, 1, true};
  int continuation;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    continuation = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    continuation = 2;
    cp = b0 & 0x0F;
    // E0 needs A0 or more, ruling out overlong three-byte forms; ED stops at 9F, ruling out
    // surrogates.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    continuation = 3;
    cp = b0 & 0x07;
    // F0 needs 90 or more against overlongs; F4 stops at 8F, capping at U+10FFFF.
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // C0, C1, F5 to FF and stray continuation bytes fail alone, length 1.
    return {kReplacementCharacter, 1, false};
  }
  std::size_t i = pos + 1;
  for (int k = 0; k < continuation; ++k, ++i) {
    // A cut-off sequence counts the bytes read so far: E2 82 at the end gives length 2.
    if (i >= s.size()) return {kReplacementCharacter, i - pos, false};
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < lo || b > hi) return {kReplacementCharacter, i - pos, false};
    // Only the first continuation byte has a narrowed range.
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, i - pos, true};
}

// Skips a run of ASCII eight bytes at a time; most texts are mostly ASCII.
std::size_t skip_ascii(std::string_view s, std::size_t i) {
  while (i + 8 <= s.size()) {
    std::uint64_t chunk;
    std::memcpy(&chunk, s.data() + i, 8);
    // Any byte with its high bit set ends the fast path; the byte loop below finds which one.
    if (chunk & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while ((i = skip_ascii(bytes, i)) < bytes.size()) {
    const Decoded d = decode_at(bytes, i);
    if (!d.ok) return false;
    i += d.length;
  }
  return true;
}

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t copied = 0;
  std::size_t i = 0;
  while ((i = skip_ascii(bytes, i)) < bytes.size()) {
    const Decoded d = decode_at(bytes, i);
    if (!d.ok) {
      out.append(bytes.substr(copied, i - copied));
      // One U+FFFD per ill-formed subsequence: E2 82 41 gives U+FFFD then A, since 41 was not
      // consumed.
      out += "\xEF\xBF\xBD";
      copied = i + d.length;
    }
    i += d.length;
  }
  out.append(bytes.substr(copied));
  return out;
}

char32_t next_code_point(std::string_view bytes, std::size_t& pos) {
  const Decoded d = decode_at(bytes, pos);
  // Ill-formed input still advances at least one byte, so loops over a text always end.
  pos += d.length;
  return d.code_point;
}

char* write_utf8(char* out, char32_t cp) {
  // Writes one to four bytes and returns the end: U+20AC gives E2 82 AC.
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

void append_utf8(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, write_utf8(bytes, cp));
}

}  // namespace tavlora
