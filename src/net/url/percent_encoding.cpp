#include "net/url/percent_encoding.h"

#include <array>

#include "net/url.h"
#include "net/url/ascii.h"

namespace tavlora::net::url {
namespace {

constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> t{};
  auto add = [&t](std::string_view chars, std::uint8_t sets) {
    for (char c : chars) t[static_cast<unsigned char>(c)] |= sets;
  };
  for (int b = 0; b < 256; ++b) {
    if (b < 0x20 || b > 0x7E) t[b] = 0xFF;
  }
  // Each set below includes the ones after it in this list.
  const std::uint8_t from_fragment = fragment_set;
  const std::uint8_t from_query = query_set | special_query_set | path_set |
                                  userinfo_set | component_set;
  add(" \"<>", from_fragment | from_query);
  add("`", from_fragment | path_set | userinfo_set | component_set);
  add("#", from_query);
  add("'", special_query_set);
  add("?^{}", path_set | userinfo_set | component_set);
  add("/:;=@[\\]|", userinfo_set | component_set);
  add("$%&+,", component_set);
  return t;
}

constexpr std::array<std::uint8_t, 256> kSets = make_table();

}  // namespace

bool in_encode_set(unsigned char byte, EncodeSet set) { return kSets[byte] & set; }

void append_hex_escape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

void append_percent_encoded(std::string& out, unsigned char byte, EncodeSet set) {
  if (kSets[byte] & set) {
    append_hex_escape(out, byte);
  } else {
    out += static_cast<char>(byte);
  }
}

void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
  std::size_t run = 0;  // copy unencoded stretches in one go
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (kSets[b] & set) {
      out.append(bytes.substr(run, i - run));
      append_hex_escape(out, b);
      run = i + 1;
    }
  }
  out.append(bytes.substr(run));
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '%' && i + 2 < input.size() && is_hex_digit(input[i + 1]) &&
        is_hex_digit(input[i + 2])) {
      out += static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2]));
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

}  // namespace tavlora::net::url

namespace tavlora::net {

void append_form_urlencoded(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    if (url::is_ascii_alphanumeric(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      url::append_hex_escape(out, static_cast<unsigned char>(c));
    }
  }
}

}  // namespace tavlora::net
