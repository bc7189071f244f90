/*
 * Guesses a body's content type from its first bytes. It tries fixed prefixes first, then WebP's
 * split signature, then HTML opening tags and an XML declaration. serve_asset falls back to the
 * file extension when this returns empty.
 */
#include <array>

#include "host/assets/serve_asset.h"
#include "support/ascii_case.h"

namespace tavlora::host {
namespace {

struct Magic {
  std::string_view prefix;
  std::string_view type;
};

using namespace std::string_view_literals;

// Checked in order, and the first matching prefix wins; the sv literals keep embedded NUL bytes
// inside each prefix.
constexpr std::array magic_numbers{
    Magic{"\x89PNG\r\n\x1a\n"sv, "image/png"},
    Magic{"\xFF\xD8\xFF"sv, "image/jpeg"},
    Magic{"GIF87a"sv, "image/gif"},
    Magic{"GIF89a"sv, "image/gif"},
    Magic{"BM"sv, "image/bmp"},
    Magic{"\x00\x00\x01\x00"sv, "image/x-icon"},
    Magic{"\x00\x00\x02\x00"sv, "image/x-icon"},
    Magic{"wOFF"sv, "font/woff"},
    Magic{"wOF2"sv, "font/woff2"},
    Magic{"\x00\x01\x00\x00"sv, "font/ttf"},
    Magic{"OTTO"sv, "font/otf"},
    Magic{"%PDF-"sv, "application/pdf"},
    Magic{"\x00" "asm"sv, "application/wasm"},
};

// Tags that mark a document as HTML when it opens with one of them.
constexpr std::array<std::string_view, 17> html_openers{
    "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE",
    "<A", "<STYLE", "<TITLE", "<B", "<BODY", "<BR", "<P", "<!--"};

bool opens_as_html(std::string_view body) {
  const std::size_t start = body.find_first_not_of("\t\n\f\r ");
  if (start == std::string_view::npos) return false;
  body.remove_prefix(start);
  for (std::string_view opener : html_openers) {
    // The tag must be followed by a space or '>', so "  <html>" matches, but "<br/>", "<bx" and a
    // body that ends right after the tag do not.
    if (starts_with_ignoring_ascii_case(body, opener) && body.size() > opener.size() &&
        (body[opener.size()] == ' ' || body[opener.size()] == '>')) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string_view sniff_content_type(std::string_view body) {
  for (const Magic& magic : magic_numbers) {
    if (body.starts_with(magic.prefix)) return magic.type;
  }
  // WebP puts "RIFF" at 0 and "WEBP" at 8, so 12 bytes are needed.
  if (body.size() >= 12 && body.starts_with("RIFF") && body.substr(8, 4) == "WEBP") {
    return "image/webp";
  }
  if (opens_as_html(body)) return "text/html";
  if (body.starts_with("<?xml")) return "text/xml";
  return {};
}

}  // namespace tavlora::host
