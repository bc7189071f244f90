/*
 * Checks a media type text in one left-to-right pass and builds its normalised copy as it goes.
 * The type/subtype head is lowered whole; each parameter is then copied with its name lowered, and
 * only a charset value is lowered. Token runs are measured with the network field rules, and
 * quoted values by a scan for the closing quote. Any byte out of place ends the parse with none.
 */
#include "api/media_type.h"

#include "net/http_field_rules.h"
#include "support/ascii_case.h"

namespace tavlora::api {

namespace {

bool is_token_char(char c) { return net::is_token(std::string_view(&c, 1)); }

void append_lower(std::string& out, std::string_view text) {
  for (char c : text) out += ascii_lower(c);
}

// Reads token characters from `pos`; gives the token, empty when none.
std::string_view take_token(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && is_token_char(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

// A quoted string: '"', bytes 0x20 and up other than 0x7F and '"', '"'.
std::optional<std::string_view> take_quoted(std::string_view text, std::size_t& pos) {
  // Expects `pos` on the opening quote, and the result keeps both quotes. A backslash is an
  // ordinary byte here, so the first '"' after the opening one always closes the string.
  const std::size_t start = pos++;
  while (pos < text.size()) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c == '"') return text.substr(start, ++pos - start);
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    ++pos;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> parse_media_type(std::string_view text) {
  if (text == "*/*") return std::string(text);
  std::size_t pos = 0;
  const auto type = take_token(text, pos);
  if (type.empty() || pos >= text.size() || text[pos] != '/') return std::nullopt;
  ++pos;
  // Only the type must be non-empty.
  take_token(text, pos);

  std::string out;
  out.reserve(text.size());
  // The head up to `pos` is type, '/' and subtype, e.g. "Text/HTML;Charset=UTF-8" gives
  // "text/html;charset=utf-8".
  append_lower(out, text.substr(0, pos));
  while (pos < text.size()) {
    // After the subtype and after each value only ';' may follow, so a trailing space or a second
    // '/' refuses the text.
    if (text[pos] != ';') return std::nullopt;
    const std::size_t semicolon = pos++;
    if (pos == text.size()) break;  // a ";" without a parameter is dropped
    while (pos < text.size() && text[pos] == ' ') ++pos;
    const auto name = take_token(text, pos);
    if (name.empty() || pos >= text.size() || text[pos] != '=') return std::nullopt;
    ++pos;
    std::optional<std::string_view> value;
    if (pos < text.size() && text[pos] == '"') {
      value = take_quoted(text, pos);
    } else {
      value = take_token(text, pos);
      // An empty unquoted value is refused the same way as an unterminated quote.
      if (value->empty()) value.reset();
    }
    if (!value) return std::nullopt;
    // The offset is valid because `name` is a view into `text`; copying from the ';' up to the
    // name keeps any spaces as sent.
    const auto name_at = static_cast<std::size_t>(name.data() - text.data());
    out.append(text.substr(semicolon, name_at - semicolon));
    append_lower(out, name);
    out += '=';
    // The name is matched in any case; every other value, quoted ones included, keeps its bytes.
    if (equals_ignoring_ascii_case(name, "charset")) {
      append_lower(out, *value);
    } else {
      out.append(*value);
    }
  }
  return out;
}

}  // namespace tavlora::api
