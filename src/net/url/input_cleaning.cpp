#include "net/url/input_cleaning.h"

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

}  // namespace

std::string_view clean_input(std::string_view input, std::string& storage) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);

  std::size_t i = 0;
  for (; i < input.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(input[i]);
    if (c < 0x80) {
      if (is_tab_or_newline(input[i])) break;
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
