// What the URL Standard's record holds but the program never reads, read
// off the serialisation for the tests: the credentials, and whether the
// path is opaque.
#pragma once

#include <string_view>

#include "net/url.h"

namespace tavlora::net::testing {

struct Credentials {
  std::string_view username;  // percent-encoded as serialised
  std::string_view password;
};

// The userinfo stands between "//" and "@" before the host. The serialiser
// percent-encodes "/", "?", "#", "@" and ":" in it, and no host holds the
// first four, so the first of "/?#" ends the authority and ":" splits the
// userinfo.
inline Credentials credentials_of(const Url& url) {
  if (!url.host()) return {};
  std::string_view authority = std::string_view(url.href()).substr(url.scheme().size() + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const auto at = authority.find('@');
  if (at == std::string_view::npos) return {};
  const std::string_view userinfo = authority.substr(0, at);
  const auto colon = userinfo.find(':');
  if (colon == std::string_view::npos) return {userinfo, {}};
  return {userinfo.substr(0, colon), userinfo.substr(colon + 1)};
}

// A path that is a list of segments is serialised with a "/" before each
// segment, and only a URL without a host can have an opaque one.
inline bool has_opaque_path(const Url& url) { return !url.host() && !url.path().starts_with('/'); }

}  // namespace tavlora::net::testing
