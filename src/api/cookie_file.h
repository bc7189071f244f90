// The cookie file: loaded once at start-up, rewritten after every answered
// request.
#pragma once

#include <filesystem>
#include <memory>

#include "api/cookie_jar.h"
#include "support/expected.h"

namespace tavlora::api {

// An empty jar when the file is absent, not a regular file, or unreadable in
// both forms; fails only when it exists but cannot be opened, a folder
// included (the system's text).
Result<std::shared_ptr<CookieJar>> load_cookie_jar(const std::filesystem::path& cookie_file);

// Writes every unexpired cookie that has an expiry time. Fails with
// "cookie store lock poisoned" or the system's text; the jar is unchanged.
Result<void> save_cookies(CookieJar& jar, const std::filesystem::path& cookie_file);

}  // namespace tavlora::api
