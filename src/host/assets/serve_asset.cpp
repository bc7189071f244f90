/*
 * Answers a request on the app's scheme. serve_asset decodes the path and tries it as a file, as
 * an .html page, as a folder's index and finally as "/index.html". It picks a content type by
 * sniffing the body, then by extension.
 */
#include "host/assets/serve_asset.h"

#include <array>

#include "support/ascii_case.h"

namespace tavlora::host {
namespace {

// Only the last segment counts, so "a.b/c" has no dot and is HTML.
std::string_view type_from_extension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "text/html";
  const std::string_view extension = name.substr(dot + 1);
  if (equals_ignoring_ascii_case(extension, "js")) return "text/javascript";
  if (equals_ignoring_ascii_case(extension, "css")) return "text/css";
  if (equals_ignoring_ascii_case(extension, "html")) return "text/html";
  if (equals_ignoring_ascii_case(extension, "svg")) return "image/svg+xml";
  return "text/html";
}

}  // namespace

std::optional<ServedAsset> serve_asset(const AssetProvider& assets,
                                       std::string_view requested_path) {
  // The slash is cut before decoding, so a trailing "%2F" stays.
  if (requested_path.ends_with('/')) requested_path.remove_suffix(1);
  std::string path = percent_decode_path(requested_path);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  // Routes live in the URL's hash, so anything unknown is the page itself.
  const std::array candidates{"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                              std::string("/index.html")};
  // For example, "/docs/" tries "/docs", "/docs.html" and "/docs/index.html" before "/index.html";
  // the first one found is served.
  for (const std::string& candidate : candidates) {
    std::optional<std::string> body = assets.get(candidate);
    if (!body) continue;
    std::string_view type;
    // Only a lowercase ".svg" skips sniffing, so SVG text opening with "<?xml" keeps image/svg+xml
    // rather than text/xml.
    if (!path.ends_with(".svg")) type = sniff_content_type(*body);
    if (type.empty()) type = type_from_extension(path);
    return ServedAsset{std::move(*body), type};
  }
  return std::nullopt;
}

}  // namespace tavlora::host
