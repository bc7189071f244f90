/*
 * Checks that compiled glob patterns match whole labels, case-sensitively: "*" matches any run
 * including an empty one, "?" matches one character (the two-byte UTF-8 "é" counts as one), and
 * bracket classes take ranges and "!" negation. Inside brackets, a leading "]", a trailing "-" and
 * a "*" are literal. A class that is never closed fails to compile, with a message that names the
 * pattern and the position.
 */
#include "host/authority/glob_pattern.h"

#include <gtest/gtest.h>

namespace tavlora::host {
namespace {

TEST(GlobPattern, MatchesWholeLabelsCaseSensitively) {
  struct Case {
    std::string_view pattern;
    std::string_view label;
    bool matches;
  } cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main ", false},
      {"main", "mai", false},
      {"main", "xmain", false},
      {"main", "", false},
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*", "anything at all", true},
      {"main-*", "main-2", true},
      {"main-*", "main", false},
      {"*-win", "a-b-win", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYc-", false},
      {"**", "x", true},
      {"?", "é", true},  // one character, not one byte
      {"?", "ab", false},
      {"w?n", "win", true},
      {"[mn]ain", "nain", true},
      {"[mn]ain", "Main", false},
      {"[!m]ain", "main", false},
      {"[!m]ain", "rain", true},
      {"win[0-9]", "win7", true},
      {"win[0-9]", "winx", false},
      {"[]]", "]", true},
      {"[a-]", "-", true},
      {"[*]", "*", true},
      {"[*]", "x", false},
  };
  for (const auto& c : cases) {
    auto pattern = GlobPattern::compile(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern << ": " << pattern.error();
    EXPECT_EQ(pattern->matches(c.label), c.matches) << c.pattern << " on " << c.label;
    EXPECT_EQ(pattern->source(), c.pattern);
  }
}

TEST(GlobPattern, UnclosedClassFailsWithWhere) {
  // "[!]" and "ab[]" count as unclosed, because a "]" right after "[" or "[!" is taken as a class
  // member, as the "[]]" case shows.
  for (std::string_view source : {"[", "main[a-z", "[!]", "ab[]"}) {
    const auto pattern = GlobPattern::compile(source);
    ASSERT_FALSE(pattern) << source;
    EXPECT_NE(pattern.error().find("never closed"), std::string::npos) << pattern.error();
    EXPECT_NE(pattern.error().find(std::string(source)), std::string::npos) << pattern.error();
  }
  // The position is the zero-based index of the opening bracket, so 2 in "ab[".
  EXPECT_EQ(GlobPattern::compile("ab[").error(),
            "glob pattern \"ab[\": the \"[\" at position 2 is never closed");
}

}  // namespace
}  // namespace tavlora::host
