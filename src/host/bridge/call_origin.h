// Where a bridge call comes from, as the engine reports the calling frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavlora::host {

// The app's own scheme, which serves its front end and the bridge, and the
// origin of the page's own front end.
inline constexpr std::string_view app_scheme = "tavlora";
inline constexpr std::string_view app_origin = "tavlora://localhost";

struct CallOrigin {
  bool local = false;
  std::string url;  // the calling page, for a remote call
};

// From the request's Origin and Referer headers, which the engine sets and
// page scripts cannot. The engine leaves Origin out only for a same-origin
// request; a cross-origin frame always carries its own ("null" included).
CallOrigin origin_of_request(std::optional<std::string_view> origin,
                             std::optional<std::string_view> referer);

}  // namespace tavlora::host
