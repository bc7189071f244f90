// The one percent-decoding of the app's scheme: asset paths and the keys of
// bridge calls read the same way.
#pragma once

#include <string>
#include <string_view>

namespace tavlora::host {

// Percent-decodes `path`; bytes that are not valid UTF-8 afterwards become
// U+FFFD. A "%" not followed by two hex digits stays as it is.
std::string percent_decode_path(std::string_view path);

}  // namespace tavlora::host
