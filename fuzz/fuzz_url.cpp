// The URL parser: alone, against a base, and its host parser.
#include <cstdint>
#include <string_view>

#include "net/url.h"

using namespace tavlora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  static const net::Url base = *net::Url::parse("http://user:pw@example.com:8000/api/v1/?q#f");
  if (auto url = net::Url::parse(text)) {
    // A serialised URL parses to itself.
    auto again = net::Url::parse(url->href());
    if (!again || again->href() != url->href()) __builtin_trap();
  }
  (void)net::Url::parse(text, &base);
  (void)net::parse_host(text);
  return 0;
}
