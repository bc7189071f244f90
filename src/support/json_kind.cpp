#include <unicode/uchar.h>

#include <charconv>
#include <cstdint>

#include "support/float_text.h"
#include "support/json.h"
#include "support/utf8.h"

namespace tavlora {
namespace {

bool is_printable(char32_t c) {
  const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
  switch (category) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return false;
    case U_SPACE_SEPARATOR:
      // Of the space separators only the plain space counts as visible; no-break and other wide
      // spaces are written as escapes.
      return c == U' ';
    default:
      return true;
  }
}

// Marks that join the character before them would be hard to see alone.
bool is_combining(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND); }

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = next_code_point(text, pos);
    switch (c) {
      case U'\t': out += "\\t"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\\': out += "\\\\"; continue;
      case U'"': out += "\\\""; continue;
      case U'\0': out += "\\0"; continue;
      default: break;
    }
    // Printable ASCII is copied as it is, without asking ICU.
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (!is_printable(c) || is_combining(c)) {
      char hex[8];
      const auto result = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(c), 16);
      out += "\\u{";
      out.append(hex, result.ptr);
      out += '}';
    } else {
      append_utf8(out, c);  // an ill-formed byte shows as U+FFFD
    }
  }
  out += '"';
}

}  // namespace

std::string describe_json_kind(const nlohmann::json& value) {
  using nlohmann::json;
  std::string out;
  switch (value.type()) {
    case json::value_t::boolean:
      out = value.get<bool>() ? "boolean `true`" : "boolean `false`";
      break;
    case json::value_t::number_integer:
      out = "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
      break;
    case json::value_t::number_unsigned:
      out = "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
      break;
    case json::value_t::number_float:
      out = "floating point `";
      append_shortest_double(out, value.get<double>(), ExponentSign::kPlusOrMinus);
      out += '`';
      break;
    case json::value_t::string:
      out = "string ";
      append_quoted(out, value.get_ref<const std::string&>());
      break;
    case json::value_t::array:
      out = "sequence";
      break;
    case json::value_t::object:
      out = "map";
      break;
    case json::value_t::binary:
      out = "byte array";
      break;
    // Reached by null and by any type not listed above.
    default:
      out = "null";
      break;
  }
  return out;
}

}  // namespace tavlora
