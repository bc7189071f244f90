// The script every page gets before its own run: it defines
// window.__TAVLORA__ (invoke, event.listen, event.emit).
#pragma once

#include <string>
#include <string_view>

namespace tavlora::host {

// Bridge requests under the app's origin: bridge_path, then one call
// ("call/<key>"), many ("batch"), or a later answer ("ticket/<n>").
inline constexpr std::string_view bridge_path = "/__ipc/";
inline constexpr std::string_view bridge_call = "call/";
inline constexpr std::string_view bridge_batch = "batch";
inline constexpr std::string_view bridge_ticket = "ticket/";
// Header that carries the invoke key.
inline constexpr std::string_view invoke_key_header = "Tavlora-Invoke-Key";
// Answer statuses: a value, an error value, or no answer at all.
inline constexpr int bridge_status_resolved = 200;
inline constexpr int bridge_status_rejected = 400;
inline constexpr int bridge_status_dropped = 403;

std::string bridge_script(std::string_view invoke_key);

}  // namespace tavlora::host
