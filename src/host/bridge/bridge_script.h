// The script every page gets before its own run: it defines
// window.__TAVLORA__ (invoke, event.listen, event.emit, and the deliver
// through which the host hands it events).
#pragma once

#include <string>
#include <string_view>

namespace tavlora::host {

// Bridge requests under the app's origin: bridge_path, then "call/" and the
// keys of the calls, or "answer/" and the ticket of an answer held apart
// (bridge_wire.h).
inline constexpr std::string_view bridge_path = "/__ipc/";
inline constexpr std::string_view bridge_call = "call/";
inline constexpr std::string_view bridge_answer = "answer/";
// Header that carries the invoke key.
inline constexpr std::string_view invoke_key_header = "Tavlora-Invoke-Key";
// Answer statuses: the answers follow, or the request is dropped and none
// of its calls is ever answered.
inline constexpr int bridge_status_answers = 200;
inline constexpr int bridge_status_dropped = 403;

std::string bridge_script(std::string_view invoke_key);

// The page's side of an event: the call that hands it to the page's
// listeners with these ids ("3,5").
std::string delivery_call(std::string_view event, std::string_view payload_json,
                          std::string_view listener_ids);

}  // namespace tavlora::host
