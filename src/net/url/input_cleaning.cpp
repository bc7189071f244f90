#include "net/url/input_cleaning.h"

#include <cstdint>
#include <cstring>

namespace tavlora::net::url {
namespace {

// Length of the well-formed UTF-8 sequence at `s`, or 0 with `bad` set to
// the length of the maximal ill-formed subpart to replace.
std::size_t utf8_sequence(std::string_view s, std::size_t& bad) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = b(0);
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    if (i >= s.size() || b(i) < lo || b(i) > hi) {
      bad = i;
      return 0;
    }
    lo = 0x80;
    hi = 0xBF;
  }
  return need + 1;
}

bool is_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// Skips eight bytes at a time while none is non-ASCII or below 0x0E (where
// tab and line breaks lie); the byte loop does the rest.
std::size_t skip_plain_ascii(std::string_view s) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (((w - kOnes * 0x0E) | w) & kHighBits) break;
  }
  return i;
}

}  // namespace

std::string_view clean_input(std::string_view input, std::string& storage) {
  auto c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!input.empty() && c0_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && c0_or_space(input.back())) input.remove_suffix(1);

  std::size_t i = skip_plain_ascii(input);
  for (; i < input.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(input[i]);
    if (c < 0x80) {
      if (c <= '\r' && is_tab_or_newline(input[i])) break;
      continue;
    }
    std::size_t bad = 0;
    std::size_t n = utf8_sequence(input.substr(i), bad);
    if (n == 0) break;
    i += n - 1;
  }
  if (i == input.size()) return input;

  storage.assign(input.substr(0, i));
  while (i < input.size()) {
    unsigned char c = static_cast<unsigned char>(input[i]);
    if (c < 0x80) {
      if (!is_tab_or_newline(input[i])) storage += input[i];
      ++i;
      continue;
    }
    std::size_t bad = 0;
    std::size_t n = utf8_sequence(input.substr(i), bad);
    if (n) {
      storage.append(input.substr(i, n));
      i += n;
    } else {
      storage += "\xEF\xBF\xBD";
      i += bad;
    }
  }
  return storage;
}

}  // namespace tavlora::net::url
