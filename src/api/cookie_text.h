// Small text helpers of the cookie jar.
#pragma once

#include <string_view>

namespace tavlora::api {

// Unicode White_Space at both ends of UTF-8 text.
std::string_view trim_white_space(std::string_view text);
// Well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
bool is_valid_utf8(std::string_view text);

}  // namespace tavlora::api
