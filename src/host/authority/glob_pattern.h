// Glob patterns over window and web-view labels: "*" any run of characters,
// "?" one character, "[...]" one of a class ("[!...]" none of it, "a-z" a
// range). A pattern matches only a whole label, case-sensitively.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/expected.h"

namespace tavlora::host {

class GlobPattern {
 public:
  // Fails, with what is wrong and where, on a "[" that is never closed.
  static Result<GlobPattern> compile(std::string_view source);

  bool matches(std::string_view text) const;
  const std::string& source() const { return source_; }

  // The compiled form follows from the source.
  friend bool operator==(const GlobPattern& a, const GlobPattern& b) {
    return a.source_ == b.source_;
  }

 private:
  enum class Kind { literal, any_char, any_run, char_class };
  struct Token {
    Kind kind = Kind::literal;
    char32_t literal = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;  // inclusive
    bool accepts(char32_t c) const;
  };

  std::string source_;
  std::vector<Token> tokens_;
};

}  // namespace tavlora::host
