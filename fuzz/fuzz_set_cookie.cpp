// Set-Cookie texts from a server: reading, storing, the header sent back and
// the text written to the file.
#include <cstdint>
#include <string>
#include <vector>

#include "api/cookie_store.h"

using namespace tavlora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (auto parsed = api::parse_set_cookie(text)) {
    // What the jar writes, it reads again.
    std::string written;
    api::append_set_cookie_text(written, *parsed);
    if (!api::parse_set_cookie(written)) __builtin_trap();
  }
  static const net::Url site = *net::Url::parse("http://www.example.com/a/b");
  api::CookieStore store;
  // Each line is one Set-Cookie field.
  std::vector<std::string> fields;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    fields.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  store.store_response_cookies(fields, site, api::utc_now());
  (void)store.cookie_header(site, api::utc_now());
  (void)store.find_csrf_token(site, api::utc_now());
  return 0;
}
