#include "api/url_origin.h"

namespace tavlora::api {

std::optional<std::string> url_origin(const net::Url& url) {
  const auto host = url.host();
  if (!host) return std::nullopt;
  std::string origin(url.scheme());
  origin += "://";
  origin += *host;
  if (const auto port = url.port()) {
    origin += ':';
    origin += std::to_string(*port);
  }
  return origin;
}

}  // namespace tavlora::api
