// Windows' own text is UTF-16, the program's UTF-8: the Windows side of the
// layer converts where it meets the system.
#pragma once

#include <string>
#include <string_view>

namespace tavlora::os {

// Invalid sequences become U+FFFD.
std::wstring utf16_from_utf8(std::string_view text);
std::string utf8_from_utf16(std::wstring_view text);

}  // namespace tavlora::os
