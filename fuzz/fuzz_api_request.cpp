// The page's `req` argument: any JSON value is read into an ApiRequest or
// refused with a text, and so is any `multipart` value.
#include <cstdint>
#include <string_view>

#include "api/multipart_part.h"
#include "api/request_record.h"

using namespace tavlora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto value = nlohmann::json::parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                     nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return 0;
  (void)api::read_api_request(value);
  (void)api::deserialize_multipart_parts(value);
  return 0;
}
