// The media type of a multipart file part.
#include <cstdint>
#include <string_view>

#include "api/media_type.h"

using namespace tavlora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)api::parse_media_type(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
