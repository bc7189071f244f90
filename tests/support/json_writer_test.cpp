/*
 * Tests write_json and its appending forms. Output is compact, with object members in key order.
 * Floats are written in the shortest form that reads back as the same double, keeping ".0" or an
 * exponent so they stay floats, and infinity is written as null. Only the quote, the backslash and
 * control bytes are escaped. Values nested a million levels deep are written too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/json.h"

namespace tavlora {
namespace {

using nlohmann::json;

// 1e15 is written plainly and 1e16 takes an exponent with no "+" sign. Likewise 1e-5 and 1.25e-5
// are plain, while 1e-6 takes an exponent.
TEST(WriteJson, NumbersInShortestRoundTripForm) {
  const struct {
    json value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-3, "-3"},
      {INT64_MIN, "-9223372036854775808"},
      {UINT64_MAX, "18446744073709551615"},
      {2.0, "2.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {-1.5, "-1.5"},
      {123456.0, "123456.0"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1e21, "1e21"},
      {1.5e-7, "1.5e-7"},
      {1e-5, "0.00001"},
      {1.25e-5, "0.0000125"},
      {1e-6, "1e-6"},
      {123.456, "123.456"},
      {18446744073709551616.0, "1.8446744073709552e19"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(write_json(c.value), c.text) << c.text;
}

TEST(WriteJson, EscapesOnlyQuoteBackslashAndControls) {
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
  EXPECT_EQ(write_json(controls),
            "\"\\u0000\\u0001\\u0002\\u0003\\u0004\\u0005\\u0006\\u0007\\b\\t\\n\\u000b\\f\\r\\u000e\\u000f"
            "\\u0010\\u0011\\u0012\\u0013\\u0014\\u0015\\u0016\\u0017\\u0018\\u0019\\u001a\\u001b\\u001c"
            "\\u001d\\u001e\\u001f\"");
  // "/", DEL, é and the line separator are written as raw bytes.
  EXPECT_EQ(write_json("a\"b\\c/d\x7F\xC3\xA9\xE2\x80\xA8"), "\"a\\\"b\\\\c/d\x7F\xC3\xA9\xE2\x80\xA8\"");
}

TEST(WriteJson, CompactWithMembersInKeyOrder) {
  const json value = json::parse(R"({"b":[1,{"d":null,"c":false}],"a":"x","":{}})");
  EXPECT_EQ(write_json(value), R"({"":{},"a":"x","b":[1,{"c":false,"d":null}]})");
  std::string out = "[";
  append_json(out, json::array());
  append_json_string(out, "q");
  // append_json and append_json_string add to the end of out, with no separator between values.
  EXPECT_EQ(out, "[[]\"q\"");
}

TEST(WriteJson, ValuesNestedBeyondAnyStack) {
  constexpr int kDepth = 1'000'000;
  json root = json::array();
  json* inner = &root;
  std::string opened = "[", closed = "]";
  // Odd steps open an object and even steps add a "k" member holding an array. closed collects
  // closers in opening order, so reversing it gives the closing text. Depth 3 gives "[{\"k\":["
  // then "]}]".
  for (int i = 1; i < kDepth; ++i) {
    if (i % 2) {
      inner = &inner->emplace_back(json::object());
      opened += '{';
      closed += '}';
    } else {
      inner = &((*inner)["k"] = json::array());
      opened += "\"k\":[";
      closed += ']';
    }
  }
  EXPECT_EQ(write_json(root), opened + std::string(closed.rbegin(), closed.rend()));
}

}  // namespace
}  // namespace tavlora
