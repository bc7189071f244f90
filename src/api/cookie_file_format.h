// The text of the cookie file: a pretty-printed JSON array of cookies, or, as
// a fall-back when reading, one compact cookie object per line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/cookie_store.h"
#include "api/stored_cookie.h"

namespace tavlora::api {

// The cookies in file order (expired ones included), or none when the text
// reads in neither form.
std::optional<std::vector<StoredCookie>> read_cookie_file_text(std::string_view text);

// The file text of every cookie of `store` that has an expiry after `now`.
std::string cookie_file_text(const CookieStore& store, UtcInstant now);

}  // namespace tavlora::api
