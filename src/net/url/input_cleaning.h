// What the parser does to its input before the state machine sees it.
#pragma once

#include <string>
#include <string_view>

namespace tavlora::net::url {

// Trims leading and trailing C0 controls and spaces, drops every tab and
// line break, and replaces ill-formed UTF-8 with U+FFFD. Returns a view of
// `input` itself when nothing else changes, else of `storage`.
std::string_view clean_input(std::string_view input, std::string& storage);

}  // namespace tavlora::net::url
