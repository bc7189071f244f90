/*
 * Percent-encodes URL components against one shared table and decodes them back. make_table
 * builds, at compile time, one byte per input byte whose bits name the EncodeSet sets that byte
 * belongs to, so testing a byte against any set is a single AND. The appenders copy unescaped
 * stretches whole and write "%XX" for the rest. append_percent_encoded_until also stops at
 * caller-given bytes and reports how far it read, which the URL parser uses to move through a
 * component. append_form_urlencoded follows the form rule instead, where a space becomes "+".
 */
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
  for (std::size_t b = 0; b < t.size(); ++b) {
    // Control bytes, DEL and every non-ASCII byte get all bits, so every set escapes them;
    // c0_control_set holds nothing else.
    if (b < 0x20 || b > 0x7E) t[b] = 0xFF;
  }
  // The query set grows into the path set, and that into the userinfo set.
  constexpr std::uint8_t query_and_up = query_set | special_query_set | path_set | userinfo_set;
  add(" \"<>", fragment_set | query_and_up);
  add("#", query_and_up);
  add("'", special_query_set);
  add("`", fragment_set | path_set | userinfo_set);
  add("?^{}", path_set | userinfo_set);
  add("/:;=@[\\]|", userinfo_set);
  return t;
}

constexpr std::array<std::uint8_t, 256> kSets = make_table();

}  // namespace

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

std::size_t append_percent_encoded_until(std::string& out, std::string_view bytes,
                                         const ByteSet& stops, EncodeSet set) {
  std::size_t run = 0;  // copy unencoded stretches in one go
  std::size_t i = 0;
  for (; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (stops.contains(b)) break;
    // Example: "a b/c" with stops "/" and path_set writes "a%20b" and returns 3, the index of the
    // "/".
    if (kSets[b] & set) {
      out.append(bytes.substr(run, i - run));
      append_hex_escape(out, b);
      run = i + 1;
    }
  }
  out.append(bytes.substr(run, i - run));
  return i;
}

void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
  static constexpr ByteSet kNoStops("");
  append_percent_encoded_until(out, bytes, kNoStops, set);
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // "%41" gives "A"; a "%4" at the very end or "%zz" is copied unchanged.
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
  static constexpr url::ByteSet kKept(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789*-._");
  out.reserve(out.size() + bytes.size());
  std::size_t run = 0;  // copy kept stretches in one go
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (kKept.contains(b)) continue;
    out.append(bytes.substr(run, i - run));
    // A space is written as "+", so a literal "+" is escaped as "%2B" to stay distinct from it.
    if (b == ' ') {
      out += '+';
    } else {
      url::append_hex_escape(out, b);
    }
    run = i + 1;
  }
  out.append(bytes.substr(run));
}

}  // namespace tavlora::net
