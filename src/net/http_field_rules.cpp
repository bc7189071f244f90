/*
 * Builds a 256-entry table of token bytes at compile time. Names are checked byte by byte against
 * this table, while values are checked only for control bytes.
 */
#include "net/http_field_rules.h"

#include <algorithm>
#include <array>

namespace tavlora::net {
namespace {

constexpr std::array<bool, 256> token_table() {
  std::array<bool, 256> t{};
  for (std::size_t c = '0'; c <= '9'; ++c) t[c] = true;
  for (std::size_t c = 'a'; c <= 'z'; ++c) t[c] = true;
  for (std::size_t c = 'A'; c <= 'Z'; ++c) t[c] = true;
  for (char c : std::string_view("!#$%&'*+-.^_`|~")) t[static_cast<unsigned char>(c)] = true;
  return t;
}
constexpr std::array<bool, 256> kToken = token_table();

}  // namespace

bool is_token(std::string_view text) {
  // An empty name is never a token, even though all_of would accept an empty range.
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return kToken[static_cast<unsigned char>(c)]; });
}

bool is_field_value(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    // For example, "a\tb" passes, but "a\nb" and "a\x7Fb" fail.
    return (c < 0x20 && c != '\t') || c == 0x7F;
  });
}

}  // namespace tavlora::net
