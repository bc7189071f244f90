/*
 * Tests the UTF-8 helpers: lossy decoding, the validity check, reading one code point at a time,
 * and encoding. Each lossy case pairs raw bytes with the text expected from them. A case counts as
 * valid exactly when decoding leaves its bytes unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/utf8.h"

namespace tavlora {
namespace {

// The UTF-8 encoding of U+FFFD, the replacement character.
#define FFFD "\xEF\xBF\xBD"

// A lead byte whose next byte is out of its allowed range is a run of its own, so E0 80 AF gives
// three replacements, not one.
TEST(Utf8, LossyDecodingReplacesEachMaximalIllFormedSubsequence) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"", ""},
      {"plain ascii", "plain ascii"},
      {"\xEF\xBB\xBFkept BOM", "\xEF\xBB\xBFkept BOM"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"a\xFF" "b", "a" FFFD "b"},
      {"\x80\x80", FFFD FFFD},
      {"\xC0\xAF", FFFD FFFD},                    // overlong lead
      {"\xE0\x80\xAF", FFFD FFFD FFFD},           // overlong: E0 needs A0..BF
      {"\xED\xA0\x80", FFFD FFFD FFFD},           // surrogate
      {"\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD},  // above U+10FFFF
      {"\xE2\x82", FFFD},                         // cut short at the end
      {"\xE2\x82x", FFFD "x"},
      {"\xF0\x9F\x98", FFFD},
      {"\xF0\x9F\x98" "abc", FFFD "abc"},
      {"\xF5\x80", FFFD FFFD},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xC3\xA9\xC3", "\xC3\xA9" FFFD},
      {"0123456789abcdef\xFF" "0123456789abcdef", "0123456789abcdef" FFFD "0123456789abcdef"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_utf8_lossy(c.bytes), c.text) << c.bytes;
    // Validity is derived from the case: the bytes are valid only if the expected text equals
    // them.
    EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.text) << c.bytes;
  }
}

TEST(Utf8, NextCodePointReadsAndSkips) {
  // The final E2 82 is cut short by 'z', so it reads as one U+FFFD and 'z' still follows.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE2\x82z";
  std::size_t pos = 0;
  std::u32string read;
  while (pos < text.size()) read += next_code_point(text, pos);
  EXPECT_EQ(read, U"a\u00E9\u20AC\U0001F600\uFFFDz");
}

TEST(Utf8, AppendEncodesEveryLength) {
  std::string out;
  // One code point for each encoded length, from one to four bytes.
  for (char32_t c : {U'a', U'\u00E9', U'\u20AC', U'\U0001F600'}) append_utf8(out, c);
  EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace tavlora
