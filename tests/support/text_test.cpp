#include <gtest/gtest.h>

#include "support/text.h"

namespace tavlora {
namespace {

TEST(TrimWhiteSpace, RemovesWhiteSpaceAtBothEndsOnly) {
  const struct {
    std::string_view text, trimmed;
  } cases[] = {
      {"", ""},
      {"abc", "abc"},
      {" \t\n\v\f\rabc \r\n", "abc"},
      {"  a b  ", "a b"},
      {"\u0085\u00A0x\u1680\u2000", "x"},
      {"\u200A\u2028\u2029\u202F\u205F\u3000x\u3000", "x"},
      {"\u00A0 \u3000", ""},
      // Not White_Space: zero-width space, BOM, mongolian vowel separator.
      {"\u200Bx\uFEFF", "\u200Bx\uFEFF"},
      {"\u180Ex", "\u180Ex"},
      {"\u200Cx\u200D", "\u200Cx\u200D"},
      // Ill-formed bytes stay as they are.
      {" \xFF ", "\xFF"},
      {"\x80 ", "\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
}

}  // namespace
}  // namespace tavlora
