// The strict base64 decoder of file parts, and the encoder of response
// bodies: what is encoded decodes to itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "support/base64.h"

using namespace tavlora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)base64_decode(bytes);
  std::string encoded;
  append_base64(encoded, bytes);
  auto again = base64_decode(encoded);
  if (!again || *again != bytes) __builtin_trap();
  return 0;
}
