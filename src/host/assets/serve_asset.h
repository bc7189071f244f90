// What the web view gets for a request of the app's own scheme.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/assets/asset_provider.h"
#include "host/assets/percent_decode.h"

namespace tavlora::host {

struct ServedAsset {
  std::string body;               // decompressed
  std::string_view content_type;  // a static text, e.g. "text/javascript"
};

// `requested_path` is the URL's path as the web view asked for it, still
// percent-encoded ("/", "/assets/index-x.js", "/some/route/"). Missing paths
// fall back to the page itself, so routes in the URL's hash always load;
// nothing is served only when even "/index.html" is absent.
std::optional<ServedAsset> serve_asset(const AssetProvider& assets,
                                       std::string_view requested_path);

// The content type of a body from its first bytes, or empty when they do
// not tell.
std::string_view sniff_content_type(std::string_view body);

}  // namespace tavlora::host
