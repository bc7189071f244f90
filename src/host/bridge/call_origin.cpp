#include "host/bridge/call_origin.h"

namespace tavlora::host {
namespace {

bool is_app_url(std::string_view url) {
  return url.starts_with(app_origin) &&
         (url.size() == app_origin.size() || url[app_origin.size()] == '/');
}

}  // namespace

CallOrigin origin_of_request(std::optional<std::string_view> origin,
                             std::optional<std::string_view> referer) {
  const bool origin_is_app = !origin || *origin == app_origin;
  // The referrer can be left out by the page but never set to another origin.
  const bool referer_is_app = !referer || is_app_url(*referer);
  if (origin_is_app && referer_is_app) return {true, {}};
  if (referer && !referer->empty()) return {false, std::string(*referer)};
  return {false, origin ? std::string(*origin) : std::string()};
}

}  // namespace tavlora::host
