/*
 * Tests parse_json_strict, which returns a nlohmann::json value or an error text. It accepts one
 * value with only space, tab, CR or LF around it, keeps the last of duplicate keys and turns
 * underflow into 0. It refuses a BOM, trailing bytes, NUL bytes, comments, lone surrogates,
 * ill-formed UTF-8 and numbers beyond double range. Nesting is limited to 127 levels, and deeper
 * input is refused rather than crashing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/json.h"

namespace tavlora {
namespace {

using nlohmann::json;

// Depth 3 gives "[[[]]]".
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ParseJsonStrict, AcceptsValuesWithJsonWhiteSpaceAround) {
  const struct {
    std::string text;
    json value;
  } cases[] = {
      {"null", nullptr},
      {"\"x\"", "x"},
      {" \t\r\n{\"a\": [1, true]}\r\n", json{{"a", json::array({1, true})}}},
      {"{\"a\":1,\"a\":2}", json{{"a", 2}}},
      {"\"\\ud83d\\ude00 \\u00e9\"", "\xF0\x9F\x98\x80 \xC3\xA9"},
      {"1e-400", 0.0},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_json_strict(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
    EXPECT_EQ(*parsed, c.value) << c.text;
  }
}

TEST(ParseJsonStrict, RefusesWhatStrictJsonForbids) {
  using namespace std::string_view_literals;
  // The sv literals keep their embedded NUL, which a plain C string would end at. So "123\0" is
  // four bytes long and fails on its last byte.
  const std::string_view cases[] = {
      "",
      "   ",
      "\xEF\xBB\xBF{}",        // byte-order mark
      "{} x",                  // trailing bytes
      "\f1",                   // form feed is not JSON white space
      "1\v",
      "{\"a\":1,}",
      "[1e400]",               // beyond double range
      "-1e400",
      "\"\\ud800\"",           // lone surrogates
      "\"\\udc00\\ud800\"",
      "\"\xFF\"",              // ill-formed UTF-8
      "\"\xED\xA0\x80\"",
      "\"a\tb\"",              // raw control character
      "/* c */ 1",
      "NaN",
      "01",
      "123\0"sv,
      "{}\0{"sv,
      "\"\0\""sv,
  };
  for (const std::string_view text : cases) EXPECT_FALSE(parse_json_strict(text)) << text;
}

TEST(ParseJsonStrict, FailureNamesThePlaceAndTheProblem) {
  const std::string syntax = parse_json_strict("[1,]").error();
  // Column 4, counted from 1, is the "]" that follows the trailing comma.
  EXPECT_TRUE(syntax.starts_with("parse error at line 1, column 4: ")) << syntax;
  EXPECT_EQ(parse_json_strict("1e999").error(), "number overflow parsing '1e999'");
  EXPECT_EQ(parse_json_strict(nested_arrays(128)).error(), "nesting deeper than 127 levels");
}

TEST(ParseJsonStrict, NestsAtMost127Levels) {
  EXPECT_TRUE(parse_json_strict(nested_arrays(127)));
  EXPECT_FALSE(parse_json_strict(nested_arrays(128)));
  EXPECT_FALSE(parse_json_strict(nested_arrays(100000)));  // no recursion to overflow
  std::string objects;
  // 127 objects, each nested in the "k" member of the one before. Wrapping them in one array makes
  // 128 levels.
  for (int i = 0; i < 127; ++i) objects += "{\"k\":";
  objects += "1" + std::string(127, '}');
  EXPECT_TRUE(parse_json_strict(objects));
  EXPECT_FALSE(parse_json_strict("[" + objects + "]"));
}

// INT64_MAX and INT64_MIN fit int64, and 18446744073709551615 fits only uint64. The two values
// just beyond those ranges become doubles. So do 1.0 and 1e2, because of the point and the
// exponent. -0 stays an integer.
TEST(ParseJsonStrict, KeepsIntegersExactAndMakesOtherNumbersDoubles) {
  const auto parsed = parse_json_strict(
      "[9223372036854775807,-9223372036854775808,18446744073709551615,"
      "18446744073709551616,-9223372036854775809,1.0,1e2,-0]");
  ASSERT_TRUE(parsed);
  const json& a = *parsed;
  EXPECT_TRUE(a[0].is_number_integer());
  EXPECT_EQ(a[0].get<std::int64_t>(), INT64_MAX);
  EXPECT_EQ(a[1].get<std::int64_t>(), INT64_MIN);
  EXPECT_TRUE(a[2].is_number_unsigned());
  EXPECT_EQ(a[2].get<std::uint64_t>(), UINT64_MAX);
  for (int i : {3, 4, 5, 6}) EXPECT_TRUE(a[i].is_number_float()) << i;
  EXPECT_EQ(a[3].get<double>(), 18446744073709551616.0);
  EXPECT_TRUE(a[7].is_number_integer());
}

TEST(ParseJsonStrict, ObjectsYieldKeysInByteOrder) {
  // Keys are ordered by their UTF-8 bytes. "B" (0x42) comes before "z", "a" before "ab" before
  // "b", and é, whose first byte is 0xC3, comes after every ASCII key.
  const auto parsed = parse_json_strict("{\"b\":1,\"\xC3\xA9\":2,\"a\":{\"z\":0,\"B\":0},\"ab\":3}");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(write_json(*parsed), "{\"a\":{\"B\":0,\"z\":0},\"ab\":3,\"b\":1,\"\xC3\xA9\":2}");
}

}  // namespace
}  // namespace tavlora
