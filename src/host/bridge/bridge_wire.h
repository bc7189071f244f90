// How calls travel between the page and the host. One request carries one
// or more calls made in the same turn:
//   POST <app origin>/__ipc/call/<key>,<key>,...   each key percent-encoded
//   body: the calls' arguments as JSON texts, one per line; or, for a call
//         made with raw bytes (always alone), those bytes
// The answers stream back, each as soon as its call has one, as a line:
//   "<index> <0 value | 1 error> <JSON>\n"
// A call whose answer the host lets go unanswered gets dropped_call_text as
// its error.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/invoke.h"
#include "support/expected.h"

namespace tavlora::host {

// The keys of a request's calls from the part of its path after "call/".
std::vector<std::string> decode_call_keys(std::string_view encoded_keys);

// The payloads of the calls at `indexes` among the `calls` calls whose
// arguments `body` carries: the bytes themselves for a lone call sent as
// bytes, else each call's arguments; or why a call has none.
std::vector<Result<InvokePayload>> call_payloads(std::string_view body, bool bytes,
                                                 std::size_t calls,
                                                 std::span<const std::size_t> indexes);

inline constexpr std::string_view dropped_call_text = "the host dropped the call unanswered";

// What comes before the JSON on the line that answers call `index`.
std::string answer_line_head(std::size_t index, bool ok);
// Puts a JSON text on one line. Outside strings a line feed is only white
// space, and inside them JSON has none unescaped, so the value stays the
// same.
void keep_on_one_line(std::string& json);

}  // namespace tavlora::host
