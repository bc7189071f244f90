#include "api/cookie_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "api/cookie_file_format.h"
#include "support/whole_file.h"

namespace tavlora::api {

Result<std::shared_ptr<CookieJar>> load_cookie_jar(const std::filesystem::path& cookie_file) {
  struct stat info {};
  if (::stat(cookie_file.c_str(), &info) != 0) return std::make_shared<CookieJar>();
  // A folder cannot be opened as the file: start-up ends, as it would where
  // opening one fails outright.
  if (S_ISDIR(info.st_mode)) return unexpected(std::string(std::strerror(EISDIR)));

  auto text = read_whole_file(cookie_file);
  if (!text) {
    // Anything but a regular file (a FIFO, a device), or one that breaks off
    // while it is read, holds no cookies: the jar starts empty and the next
    // save puts a file in its place.
    const FileFailure kind = text.error().kind;
    if (kind == FileFailure::missing || kind == FileFailure::cannot_open)
      return unexpected(text.error().reason());
    return std::make_shared<CookieJar>();
  }

  CookieStore store;
  if (auto cookies = read_cookie_file_text(*text)) {
    UtcInstant now = utc_now();
    for (StoredCookie& cookie : *cookies) {
      if (!cookie.expired_at(now)) store.insert(std::move(cookie));
    }
  }
  return std::make_shared<CookieJar>(std::move(store));
}

CookieFileSave save_cookies(CookieJar& jar, const std::filesystem::path& cookie_file) {
  std::lock_guard in_order(jar.save_order());
  CookieFileSave save;
  std::string text;
  const bool held = jar.with_store([&](CookieStore& store) {
    save.covers = jar.changes();
    text = cookie_file_text(store, utc_now());
  });
  if (!held) {
    save.covers = jar.changes();
    save.outcome = unexpected(std::string("cookie store lock poisoned"));
    return save;
  }
  // Owner-only: the file holds the session.
  if (auto written = replace_whole_file(cookie_file, text, 0600)) {
    save.file = *written;
  } else {
    save.outcome = unexpected(written.error().reason());
  }
  return save;
}

}  // namespace tavlora::api
