// A bridge call's body as a page can send it: read as the bridge reads
// arguments (one call, or one per line), then each call's arguments through
// both commands' readers (`set_api_base_url`'s `baseUrl`, `api_request`'s
// `req`) and the writer. Any input is refused with a text or read whole;
// none may end the process.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <vector>

#include "api/request_record.h"
#include "host/bridge/bridge_wire.h"
#include "host/command_args.h"
#include "support/json.h"

using namespace tavlora;

namespace {

void read_as_commands(host::InvokePayload payload) {
  host::Invoke call;
  call.command = "api_request";
  call.payload = std::move(payload);
  (void)host::string_arg(call, "baseUrl");
  if (auto req = host::json_arg(call, "req")) (void)api::read_api_request(**req);
  if (const auto* arguments = std::get_if<nlohmann::json>(&call.payload))
    (void)write_json(*arguments);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::size_t lines = 1 + static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n'));
  for (const std::size_t calls : {std::size_t{1}, lines}) {
    std::vector<std::size_t> indexes(calls);
    std::iota(indexes.begin(), indexes.end(), 0);
    for (auto& payload : host::call_payloads(body, false, calls, indexes)) {
      if (payload) read_as_commands(std::move(*payload));
    }
  }
  return 0;
}
