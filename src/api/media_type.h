// The media type of a multipart file part.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavlora::api {

// Accepts "*/*" or type "/" subtype (only the type must be non-empty) with
// ";"-introduced parameters (optional spaces before each name; token or
// quoted-string values) and nothing else: no blanks at either end. Gives the text as sent: type, subtype, parameter
// names and the charset value in lower case, a bare trailing ";" dropped.
// None when the text does not parse.
std::optional<std::string> parse_media_type(std::string_view text);

}  // namespace tavlora::api
