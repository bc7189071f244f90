#include "api/cookie_file.h"

namespace tavlora::api {

Result<std::shared_ptr<CookieJar>> load_cookie_jar(const std::filesystem::path&) {
  return std::make_shared<CookieJar>();
}

Result<void> save_cookies(CookieJar&, const std::filesystem::path&) { return {}; }

}  // namespace tavlora::api
