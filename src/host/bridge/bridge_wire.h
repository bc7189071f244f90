// How calls travel between the page and the host. One request carries one
// or more calls made in the same turn (a turn's first call alone, then the
// others, at most max_calls_per_request and, unless one call alone has
// more, max_batch_body bytes of arguments to a request):
//   POST <app origin>/__ipc/call/<key>,<key>,...   each key percent-encoded
//   body: the calls' arguments as JSON texts, one per line; or, for a call
//         made with raw bytes (always alone), those bytes
// The answers stream back, each as soon as its call has one, as a line:
//   "<index> <0 value | 1 error> <JSON>\n"
// or, for an answer held apart (one that would take the response's answers
// over their bound, below), a ticket:
//   "<index> 2 <ticket>\n"
// which the page fetches, as a response of its own that holds the one line
// "0 <0 | 1> <JSON>\n":
//   POST <app origin>/__ipc/answer/<ticket>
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
// The answer to the fetch of a ticket that holds nothing (any more).
inline constexpr std::string_view held_answer_gone_text = "the call's answer is no longer held";

// The engine's cost for a streamed response grows faster than its length:
// a response of 100 MiB costs several times what four of 25 MiB do. These
// bound what one response carries: at most max_calls_per_request answers,
// and of them at most max_batched_answers bytes, but for answers of
// min_held_answer bytes or less, which cost more apart than they add.
inline constexpr std::size_t max_calls_per_request = 100;
inline constexpr std::size_t max_batched_answers = 8 * 1024 * 1024;
inline constexpr std::size_t min_held_answer = 16 * 1024;
// What a page sends in one request, but for a lone call's arguments.
inline constexpr std::size_t max_batch_body = 1024 * 1024;
// How many held answers a page fetches at a time.
inline constexpr std::size_t held_answers_in_flight = 2;

// What comes before the JSON on the line that answers call `index`.
std::string answer_line_head(std::size_t index, bool ok);
// The line that sends the page to fetch call `index`'s answer apart.
std::string held_answer_line(std::size_t index, std::string_view ticket);
// Puts a JSON text on one line. Outside strings a line feed is only white
// space, and inside them JSON has none unescaped, so the value stays the
// same.
void keep_on_one_line(std::string& json);

}  // namespace tavlora::host
