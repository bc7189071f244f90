// Texts the user or a server typed.
#pragma once

#include <string_view>

namespace tavlora {

// Drops characters with the Unicode White_Space property from both ends of a
// UTF-8 text; inner ones stay.
std::string_view trim_white_space(std::string_view text);

}  // namespace tavlora
