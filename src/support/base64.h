// Base64 with the standard alphabet and "=" padding, no line breaks.
#pragma once

#include <string>
#include <string_view>

#include "support/expected.h"

namespace tavlora {

void append_base64(std::string& out, std::string_view bytes);

// Strict: padding required, no foreign symbols, unused low bits of the last
// symbol zero. Fails with "Invalid symbol <byte>, offset <i>.",
// "Invalid input length: <n>", "Invalid padding" or
// "Invalid last symbol <byte>, offset <i>.".
Result<std::string> base64_decode(std::string_view text);

}  // namespace tavlora
