// The one-pass rewriter must give exactly what the strict reader followed by
// the writer gives, and refuse exactly what the reader refuses.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "support/json.h"

namespace tavlora {
namespace {

using namespace std::string_view_literals;

// What the reader and the writer make of `text`, or nothing.
std::optional<std::string> through_tree(std::string_view text) {
  // The reader's error text is dropped, because only whether it refused matters here.
  auto parsed = parse_json_strict(text);
  if (!parsed) return std::nullopt;
  return write_json(*parsed);
}

// Has the same shape as through_tree, so comparing the two optionals also checks that both refuse
// the same inputs.
std::optional<std::string> rewritten(std::string_view text) {
  std::string out;
  if (!rewrite_json_strict(out, text)) return std::nullopt;
  return out;
}

TEST(RewriteJsonStrict, AgreesWithReaderAndWriter) {
  // The cases cover numbers at the range edges, every escape, surrogates, ill-formed UTF-8,
  // duplicate and unordered keys, and broken containers. Each case must give the same text, or the
  // same refusal, from both paths.
  const std::string_view cases[] = {
      // numbers
      "0", "-0", "-0.0", "0e0", "-0e5", "1E2", "1e+2", "0.1e1", "123.456e-2", "1e21", "1e-7",
      "9223372036854775807", "-9223372036854775808", "-9223372036854775809", "18446744073709551615",
      "18446744073709551616", "-9999999999999999999", "1000000000000000000", "99999999999999999999",
      "1e-400", "-1e-400", "123e-400", "0.00001e-320", "0.0e99999", "5e-324", "1.7976931348623157e308",
      "100000000000000000000000000000000000000000000000000000000000000000000.5",
      "[1e400]", "1.7976931348623159e308", "1e99999999999999999999", "-1e-99999999999999999999",
      "0.0000000000000000000000000000000000000001e-300", "01", "1.", ".5", "-", "+1", "1e", "1e+",
      // strings
      R"("")", R"("a\"b\\c\/d")", R"("\b\f\n\r\t")", R"("\u0000\u001f\u007f\u0080")",
      R"("\u00e9\u00E8 \ud83d\ude00")", "\"caf\xC3\xA9 \xE2\x80\xA8 \x7F\"", R"("\ud800")",
      R"("\udc00\ud800")", R"("\ud800\u0041")", R"("\ud800\\")", R"("\x")", R"("\u12")", R"("\u12G4")",
      "\"a\tb\"", "\"\xFF\"", "\"\xED\xA0\x80\"", "\"\xC3\"", "\"unterminated", R"("ab\)",
      "\"a\0b\""sv, "\"0123456789\\\"0123456789\"",
      // literals, white space, trailing bytes
      "true", "false", "null", " \t\r\n null \r\n", "tru", "nul", "nulll", "{} x", "1 2", "",
      "  ", "\f1", "\xEF\xBB\xBF{}", "123\0"sv, "{}\0"sv,
      // containers and member order
      "[]", "{}", "[ ]", "{ }", "[1,[2,[3,{}]],[]]", R"({"b":1,"a":2})", R"({"a":1,"a":2,"a":3})",
      R"({"b":{"d":1,"c":{"f":1,"e":2}},"a":[{"z":0,"y":1}]})", R"({"b":1,"a":2,"b":3,"a":4,"c":5})",
      R"({"ab":1,"a":2,"":3,"b":4})", "{\"\xC3\xA9\":1,\"z\":2,\"\xC3\xA8\":3}",
      R"({"A":1,"\n":2,"\"":3,"\\":4,"\u0001":5,"\u0000":6,"":7})", R"({"\u0041":1,"A":2})",
      R"({"a\nb":1,"a\u000ab":2,"a":3})", R"({"\/":1,"/":2})",
      "[1,]", "[,1]", "{\"a\":1,}", "{\"a\" 1}", "{\"a\":}", "{1:2}", "{\"a\":1", "[1", "[1}", "{]",
      "[\"a\",\"b\"", "{\"a\":1 \"b\":2}",
  };
  for (const std::string_view text : cases) EXPECT_EQ(rewritten(text), through_tree(text)) << text;
}

// Decimals of every length around the 15 digits that a double always keeps,
// at exponents from underflow to overflow.
TEST(RewriteJsonStrict, NumbersAgreeWithTheTreeAtRandom) {
  // The fixed seed makes each run draw the same 20000 numbers, so any failure repeats.
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    // From 1 to 19 digits. That spans the 15 digits a double always keeps, and goes a few beyond
    // the 17 it may need.
    const int digits = 1 + static_cast<int>(random() % 19);
    // When point equals digits, the loop never reaches it and the number is an integer. With
    // digits 5 and point 2 the shape is "dd.ddd".
    const int point = 1 + static_cast<int>(random() % digits);  // digits before the point
    for (int d = 0; d < digits; ++d) {
      if (d == point && d > 0) text += '.';
      // A leading zero only alone before the point.
      text += static_cast<char>('0' + (d == 0 && point > 1 ? 1 + random() % 9 : random() % 10));
    }
    // Exponents from -330 to 329 reach past double underflow near 1e-324 and past overflow near
    // 1.8e308.
    if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 660) - 330);
    // ASSERT stops at the first disagreement, rather than reporting thousands.
    ASSERT_EQ(rewritten(text), through_tree(text)) << text;
  }
}

TEST(RewriteJsonStrict, WritesTheExactForms) {
  // White space goes, members are sorted, and the last duplicate "a" wins. 2.50 becomes 2.5, the
  // integer -0 becomes 0, and 1E2 becomes the float 100.0. The third row shows that keys are
  // ordered by their unescaped bytes: a backslash (0x5C) sorts between "A" (0x41) and "]" (0x5D).
  // Underflow of -1e-400 gives negative zero.
  const struct {
    std::string_view text;
    std::string_view written;
  } cases[] = {
      {R"( {"b" : [1, 2.50, -0, 1E2], "a" : "\u00e9\/\n", "a" : null} )", R"({"a":null,"b":[1,2.5,0,100.0]})"},
      {R"({"\n":1,"A":2})", R"({"\n":1,"A":2})"},
      {R"({"\\":1,"A":2,"]":3})", R"({"A":2,"\\":1,"]":3})"},
      {"-1e-400", "-0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(rewritten(c.text), c.written) << c.text;
}

TEST(RewriteJsonStrict, AppendsAndLeavesTheBufferAsItWasOnRefusal) {
  std::string out = "head:";
  // Output is appended after the text already in the buffer.
  ASSERT_TRUE(rewrite_json_strict(out, R"({"b":[1,{"d":2,"c":3}],"a":1})"));
  EXPECT_EQ(out, R"(head:{"a":1,"b":[1,{"c":3,"d":2}]})");
  // The first input fails only at its last comma, after whole members could already have been
  // produced. The buffer must still be back to "head:".
  for (const std::string_view bad : {R"({"b":{"d":2,"c":3},"a":1,})", "[1,2,3", "\"\\ud800\""}) {
    out = "head:";
    const auto refused = rewrite_json_strict(out, bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_FALSE(refused.error().empty());
    EXPECT_EQ(out, "head:") << bad;
  }
}

TEST(RewriteJsonStrict, NestsAtMost127Levels) {
  // Builds depth copies of open, then 0, then depth copies of close.
  const auto nested = [](int depth, std::string_view open, std::string_view close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += "0";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  EXPECT_TRUE(rewritten(nested(127, "[", "]")));
  // Each level has "b" before "a", so every level must be reordered while it is written.
  EXPECT_TRUE(rewritten(nested(127, R"({"b":0,"a":)", "}")));
  std::string out;
  // The offset counts from zero, so byte 127 is the 128th "[".
  EXPECT_EQ(rewrite_json_strict(out, nested(128, "[", "]")).error(), "nesting deeper than 127 levels at byte 127");
  EXPECT_FALSE(rewritten(nested(128, R"({"b":0,"a":)", "}")));
  EXPECT_FALSE(rewritten(nested(1'000'000, "[", "]")));
  const std::string deep = nested(127, R"({"b":0,"a":)", "}");
  // Checks that reordering across all 127 levels matches the tree path byte for byte.
  EXPECT_EQ(rewritten(deep), through_tree(deep));
}

}  // namespace
}  // namespace tavlora
