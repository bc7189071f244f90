// The one-pass rewriter against the strict reader and the writer: the same
// texts refused, the same text written for the rest, and what is written
// reads back as itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "support/json.h"

using namespace tavlora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string rewritten = "x";
  const bool accepted = rewrite_json_strict(rewritten, text).has_value();
  const auto parsed = parse_json_strict(text);
  if (accepted != parsed.has_value()) __builtin_trap();
  if (!accepted) {
    if (rewritten != "x") __builtin_trap();
    return 0;
  }
  if (rewritten != "x" + write_json(*parsed)) __builtin_trap();
  std::string again;
  if (!rewrite_json_strict(again, std::string_view(rewritten).substr(1)) || again != rewritten.substr(1))
    __builtin_trap();
  return 0;
}
