// The cookie file: loaded once at start-up, rewritten after answered
// requests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "api/cookie_jar.h"
#include "support/expected.h"
#include "support/whole_file.h"

namespace tavlora::api {

// An empty jar when the file is absent, not a regular file, or unreadable in
// both forms; fails only when it exists but cannot be opened, a folder
// included (the system's text).
Result<std::shared_ptr<CookieJar>> load_cookie_jar(const std::filesystem::path& cookie_file);

// One rewrite of the file: the jar's change count at its snapshot (the
// changes it covers), its outcome and, when it succeeded, the file it left.
struct CookieFileSave {
  std::uint64_t covers = 0;
  Result<void> outcome;
  std::optional<FileIdentity> file;
};

// Writes every unexpired cookie that has an expiry time. The text is built
// under the jar's mutex; the write, data sync and rename happen after it is
// released, so the network thread's look-ups never wait for the disk. Saves
// of one jar reach the disk in the order of their snapshots. Fails with
// "cookie store lock poisoned" or the system's text; the jar is unchanged.
CookieFileSave save_cookies(CookieJar& jar, const std::filesystem::path& cookie_file);

}  // namespace tavlora::api
