// The cookie file as found on disk: any text loads or is refused, and what
// loads is written so that it loads again whole.
#include <cstdint>
#include <string_view>

#include "api/cookie_file_format.h"

using namespace tavlora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto cookies =
      api::read_cookie_file_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!cookies) return 0;
  api::CookieStore store;
  for (api::StoredCookie& cookie : *cookies) store.insert(std::move(cookie));
  api::UtcInstant now = api::utc_now();
  std::string saved = api::cookie_file_text(store, now);
  auto again = api::read_cookie_file_text(saved);
  if (!again) __builtin_trap();
  std::size_t written = 0;
  for (const auto& [key, cookie] : store.cookies()) written += cookie.expires && !cookie.expired_at(now);
  if (again->size() != written) __builtin_trap();
  return 0;
}
