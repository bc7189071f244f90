#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "support/float_text.h"
#include "support/json.h"

namespace tavlora {
namespace {

using nlohmann::json;

// 0: copy as is; otherwise the letter of a short escape, or 'u' for \u00XX.
constexpr std::array<char, 256> make_escapes() {
  std::array<char, 256> escapes{};
  for (int c = 0; c < 0x20; ++c) escapes[c] = 'u';
  escapes['\b'] = 'b';
  escapes['\t'] = 't';
  escapes['\n'] = 'n';
  escapes['\f'] = 'f';
  escapes['\r'] = 'r';
  escapes['"'] = '"';
  escapes['\\'] = '\\';
  return escapes;
}
constexpr auto kEscapes = make_escapes();

template <class Integer>
void append_integer(std::string& out, Integer value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void append_number_or_null(std::string& out, double value) {
  // JSON has no text for these; a value read from JSON never holds them.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  append_shortest_double(out, value, ExponentSign::kOnlyMinus);
}

template <class Json>
void append_scalar(std::string& out, const Json& value) {
  switch (value.type()) {
    case json::value_t::boolean:
      out += value.template get<bool>() ? "true" : "false";
      break;
    case json::value_t::number_integer:
      append_integer(out, value.template get<std::int64_t>());
      break;
    case json::value_t::number_unsigned:
      append_integer(out, value.template get<std::uint64_t>());
      break;
    case json::value_t::number_float:
      append_number_or_null(out, value.template get<double>());
      break;
    case json::value_t::string:
      append_json_string(out, value.template get_ref<const std::string&>());
      break;
    case json::value_t::binary: {
      out += '[';
      bool first = true;
      for (const std::uint8_t byte : value.get_binary()) {
        if (!first) out += ',';
        first = false;
        append_integer(out, byte);
      }
      out += ']';
      break;
    }
    default:
      out += "null";
      break;
  }
}

template <class Json>
void append_compact(std::string& out, const Json& value) {
  if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ',';
      first = false;
      append_compact(out, element);
    }
    out += ']';
  } else if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) out += ',';
      first = false;
      append_json_string(out, key);
      out += ':';
      append_compact(out, member);
    }
    out += '}';
  } else {
    append_scalar(out, value);
  }
}

void append_indent(std::string& out, int level) {
  out += '\n';
  out.append(static_cast<std::size_t>(2 * level), ' ');
}

template <class Json>
void append_pretty(std::string& out, const Json& value, int level) {
  const bool array = value.is_array();
  if ((!array && !value.is_object()) || value.empty()) {
    append_compact(out, value);
    return;
  }
  out += array ? '[' : '{';
  bool first = true;
  for (const auto& item : value.items()) {
    if (!first) out += ',';
    first = false;
    append_indent(out, level + 1);
    if (!array) {
      append_json_string(out, item.key());
      out += ": ";
    }
    append_pretty(out, item.value(), level + 1);
  }
  append_indent(out, level);
  out += array ? ']' : '}';
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const char escape = kEscapes[byte];
    if (escape == 0) continue;
    out.append(text.substr(copied, i - copied));
    copied = i + 1;
    out += '\\';
    out += escape;
    if (escape == 'u') {
      out += "00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  out.append(text.substr(copied));
  out += '"';
}

void append_json(std::string& out, const nlohmann::json& value) { append_compact(out, value); }

std::string write_json(const nlohmann::json& value) {
  std::string out;
  append_json(out, value);
  return out;
}

void append_json_pretty(std::string& out, const nlohmann::json& value) { append_pretty(out, value, 0); }

void append_json_pretty(std::string& out, const nlohmann::ordered_json& value) {
  append_pretty(out, value, 0);
}

}  // namespace tavlora
