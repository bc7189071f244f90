// The one state behind the two host commands of the server API bridge.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "net/http_client.h"
#include "net/url.h"
#include "support/expected.h"

namespace tavlora::api {

class CookieJar;
class CookieSaver;

// The server base URL behind a readers-writer lock. `poisoned` is set when a
// writer leaves its critical section by an exception and is never cleared;
// readers and writers that find it set give up with a fixed text.
struct BaseUrlCell {
  std::shared_mutex lock;
  std::atomic<bool> poisoned{false};
  std::string text;  // never empty, ends in "/"; stored as the page sent it
};

class ApiState {
 public:
  // `roaming_dir` is the user's roaming application-data folder, or none when
  // the platform has none ("unknown path"). The state's folder is that folder
  // joined with `identifier`; it is created with any missing parents, and the
  // cookie jar is loaded from "cookies.json" inside it.
  static Result<std::shared_ptr<ApiState>> create(std::optional<std::filesystem::path> roaming_dir,
                                                  std::string_view identifier);

  std::shared_ptr<BaseUrlCell> base_url;
  // Shared with `client`, whose cookie provider it is.
  std::shared_ptr<CookieJar> cookie_jar;
  std::unique_ptr<net::HttpClient> client;
  std::filesystem::path cookie_file;
  // Rewrites `cookie_file` from `cookie_jar` for the calls that wait on it.
  std::shared_ptr<CookieSaver> cookie_saver;
};

// The built-in base URL, a build setting.
std::string_view default_api_base_url();

// Trims, appends "/", checks the URL, stores it under the write lock. Fails
// with "base_url must not be empty", "invalid base_url: <parser text>" or
// "api base_url lock poisoned"; the stored value then stays.
Result<void> set_api_base_url(ApiState& state, std::string_view base_url);

// An absolute "http://" or "https://" path stands alone; any other path loses
// its leading slashes and is resolved against the base URL. Fails with the
// URL parser's text or "api base_url lock poisoned".
Result<net::Url> build_request_url(const ApiState& state, std::string_view path);

}  // namespace tavlora::api
