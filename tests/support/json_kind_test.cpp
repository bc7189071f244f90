/*
 * Tests describe_json_kind, which names a JSON value's kind for messages and shows the value
 * itself where there is one. Integers are printed exactly, up to both ends of the signed and
 * unsigned 64-bit ranges. Floats are printed plainly or with a signed exponent, depending on
 * magnitude. Strings are quoted, with escapes for controls and for invisible or combining
 * characters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/json.h"

namespace tavlora {
namespace {

using nlohmann::json;

TEST(DescribeJsonKind, NamesEachKind) {
  const struct {
    json value;
    const char* kind;
  } cases[] = {
      {nullptr, "null"},
      {true, "boolean `true`"},
      {false, "boolean `false`"},
      {5, "integer `5`"},
      {-3, "integer `-3`"},
      {UINT64_MAX, "integer `18446744073709551615`"},
      {INT64_MIN, "integer `-9223372036854775808`"},
      {json::array(), "sequence"},
      {json::object(), "map"},
  };
  // UINT64_MAX and INT64_MIN show that neither the unsigned nor the signed extreme is printed as a
  // float.
  for (const auto& c : cases) EXPECT_EQ(describe_json_kind(c.value), c.kind) << c.kind;
}

// The rows set the range edges: 1e-5 and 9999999999999998.0 print plainly, always with a
// fractional part, while 1.5e-7 and 1e16 take an exponent with an explicit sign. Negative zero
// keeps its sign.
TEST(DescribeJsonKind, FloatsPlainInTheMiddleRangeElseExponentWithSign) {
  const struct {
    double value;
    const char* kind;
  } cases[] = {
      {1.5, "floating point `1.5`"},
      {0.0, "floating point `0.0`"},
      {-0.0, "floating point `-0.0`"},
      {0.25, "floating point `0.25`"},
      {1000000.0, "floating point `1000000.0`"},
      {1e-5, "floating point `0.00001`"},
      {9999999999999998.0, "floating point `9999999999999998.0`"},
      {1e16, "floating point `1e+16`"},
      {1e21, "floating point `1e+21`"},
      {1.5e-7, "floating point `1.5e-7`"},
      {-2.5e300, "floating point `-2.5e+300`"},
      {18446744073709551616.0, "floating point `1.8446744073709552e+19`"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe_json_kind(c.value), c.kind) << c.kind;
}

TEST(DescribeJsonKind, StringsQuotedWithDebugEscapes) {
  const struct {
    std::string text;
    const char* kind;
  } cases[] = {
      {"x", "string \"x\""},
      {"", "string \"\""},
      {"a\tb\r\n\\\"'", "string \"a\\tb\\r\\n\\\\\\\"'\""},
      {std::string("\0", 1), "string \"\\0\""},
      {"\x01\x1F\x7F", "string \"\\u{1}\\u{1f}\\u{7f}\""},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80 \xE4\xB8\xAD", "string \"caf\xC3\xA9 \xF0\x9F\x98\x80 \xE4\xB8\xAD\""},
      {"e\xCC\x81", "string \"e\\u{301}\""},       // combining acute accent
      {"\xC2\xA0\xE2\x80\x8B", "string \"\\u{a0}\\u{200b}\""},  // no-break space, zero-width space
      {"\xE2\x80\xA8\xEF\xBB\xBF", "string \"\\u{2028}\\u{feff}\""},
      {"\xF3\xB0\x80\x80", "string \"\\u{f0000}\""},  // private use
  };
  for (const auto& c : cases) EXPECT_EQ(describe_json_kind(c.text), c.kind) << c.kind;
}

}  // namespace
}  // namespace tavlora
