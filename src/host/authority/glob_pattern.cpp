/*
 * Compiles a glob source once into a list of tokens, then matches labels by walking tokens and
 * text together one code point at a time. Matching backtracks only to the most recent star. That
 * is enough, because a star accepts any run, so giving an earlier star more characters could never
 * succeed where the latest one fails.
 */
#include "host/authority/glob_pattern.h"

#include "support/utf8.h"

namespace tavlora::host {

bool GlobPattern::Token::accepts(char32_t c) const {
  switch (kind) {
    case Kind::literal:
      return c == literal;
    case Kind::any_char:
      return true;
    case Kind::char_class: {
      bool inside = false;
      // A code point is inside when it falls in any inclusive range, and the result is then
      // flipped by negation. For example, "[!a-c]" accepts 'd' because inside is false and negated
      // is true.
      for (const auto& [low, high] : ranges) inside = inside || (low <= c && c <= high);
      return inside != negated;
    }
    // matches handles stars itself and never asks a star token to accept a single character.
    case Kind::any_run:
      break;
  }
  return false;
}

Result<GlobPattern> GlobPattern::compile(std::string_view source) {
  GlobPattern pattern;
  pattern.source_ = source;
  std::size_t pos = 0;
  while (pos < source.size()) {
    const std::size_t start = pos;
    const char32_t c = next_code_point(source, pos);
    Token token;
    if (c == '*') {
      // A run of stars is one star: labels have no separators to respect.
      if (!pattern.tokens_.empty() && pattern.tokens_.back().kind == Kind::any_run) continue;
      token.kind = Kind::any_run;
    } else if (c == '?') {
      token.kind = Kind::any_char;
    } else if (c == '[') {
      token.kind = Kind::char_class;
      if (pos < source.size() && source[pos] == '!') {
        token.negated = true;
        ++pos;
      }
      // A "]" right after the opening stands for itself.
      bool first = true;
      bool closed = false;
      while (pos < source.size()) {
        const char32_t low = next_code_point(source, pos);
        if (low == ']' && !first) {
          closed = true;
          break;
        }
        first = false;
        char32_t high = low;
        // A "-" forms a range only when a character other than "]" follows it. In "[a-]", 'a'
        // becomes the range (a,a), the "-" is taken as a member, and "]" closes the class.
        if (pos + 1 < source.size() && source[pos] == '-' && source[pos + 1] != ']') {
          ++pos;
          high = next_code_point(source, pos);
        }
        token.ranges.emplace_back(low, high);
      }
      if (!closed)
        return unexpected("glob pattern \"" + std::string(source) + "\": the \"[\" at position " +
                          std::to_string(start) + " is never closed");
    } else {
      token.literal = c;
    }
    pattern.tokens_.push_back(std::move(token));
  }
  return pattern;
}

bool GlobPattern::matches(std::string_view text) const {
  std::size_t token = 0;
  std::size_t pos = 0;
  // Where the last star stood, and where in the text it began matching:
  // on a mismatch it takes one more character and the rest is retried.
  std::size_t star_token = std::string_view::npos;
  std::size_t star_pos = 0;
  while (pos < text.size()) {
    if (token < tokens_.size() && tokens_[token].kind == Kind::any_run) {
      star_token = token++;
      star_pos = pos;
      continue;
    }
    if (token < tokens_.size()) {
      std::size_t next = pos;
      if (tokens_[token].accepts(next_code_point(text, next))) {
        pos = next;
        ++token;
        continue;
      }
    }
    // With no earlier star to fall back on, the mismatch is final.
    if (star_token == std::string_view::npos) return false;
    token = star_token + 1;
    next_code_point(text, star_pos);
    pos = star_pos;
  }
  while (token < tokens_.size() && tokens_[token].kind == Kind::any_run) ++token;
  return token == tokens_.size();
}

}  // namespace tavlora::host
