// What HTTP lets through as a field name or value.
#pragma once

#include <string_view>

namespace tavlora::net {

// RFC 9110 tchar: letters, digits and ! # $ % & ' * + - . ^ _ ` | ~
bool is_token(std::string_view text);
// Any byte but 0x00-0x08, 0x0A-0x1F and 0x7F (TAB and 0x80-0xFF pass).
bool is_field_value(std::string_view text);

}  // namespace tavlora::net
