// Reading a call's named arguments, with the texts the page sees when one
// is missing or of the wrong kind.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/invoke.h"
#include "support/expected.h"

namespace tavlora::host {

// The argument `key` of the call's JSON object.
Result<const nlohmann::json*> json_arg(const Invoke& call, std::string_view key);
// The argument `key` as a text.
Result<std::string> string_arg(const Invoke& call, std::string_view key);
// The argument `key` as an array of numbers from 0 to 255; `reason` says
// what was expected when it is not.
Result<InvokeBytes> bytes_arg(const Invoke& call, std::string_view key, std::string_view reason);
// The text member `key` of an options object; empty when it is missing or
// not a text.
std::string text_member(const nlohmann::json& object, const char* key);

// A decoder's own reason framed as the failure of argument `key`.
std::string invalid_arg_text(std::string_view command, std::string_view key,
                             std::string_view reason);
// No managed value for the argument `key` (the state a command takes).
std::string state_not_managed_text(std::string_view command, std::string_view key);

}  // namespace tavlora::host
