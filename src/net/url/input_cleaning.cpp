#include "net/url/input_cleaning.h"

#include <cstdint>
#include <cstring>

#include "support/utf8.h"

namespace tavlora::net::url {
namespace {

bool is_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// Skips eight bytes at a time while none is non-ASCII or below 0x0E (where
// tab and line breaks lie); the rest is checked byte by byte.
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

  const std::string_view rest = input.substr(skip_plain_ascii(input));
  bool ascii = true;
  bool clean = true;
  for (char c : rest) {
    ascii &= static_cast<unsigned char>(c) < 0x80;
    clean &= !is_tab_or_newline(c);
  }
  if (clean && (ascii || is_valid_utf8(rest))) return input;

  // Tabs and line breaks are ASCII, so they end any ill-formed sequence:
  // dropping them after the repair gives the same bytes as before it.
  storage = decode_utf8_lossy(input);
  std::erase_if(storage, is_tab_or_newline);
  return storage;
}

}  // namespace tavlora::net::url
