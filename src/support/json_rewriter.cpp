// The strict reader and the compact writer in one pass, with no tree between
// them: each value is written as soon as it is read, and only an object
// whose keys came out of order is put in key order when it closes.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/float_text.h"
#include "support/json.h"
#include "support/json_escapes.h"
#include "support/utf8.h"

namespace tavlora {
namespace {

constexpr std::size_t kMaxNesting = 127;

// What is written from a text is never longer than what was read, numbers
// aside: so the output buffer keeps room for the rest of the input and this
// much more, topped up after each number, and nothing else checks for room.
constexpr std::size_t kSlack = 64;
static_assert(kSlack >= kMaxDoubleText);

// Every decimal of this many significant digits survives a double.
constexpr std::size_t kMostExactDigits = 15;

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Of eight bytes, those that stop a plain run of a string: a quote, a
// backslash or a control character (bytes from 0x80 never count). Each such
// byte has its 0x80 bit set in the result; a byte above one of them may be
// set falsely, the lowest never is.
std::uint64_t stopping_bytes(std::uint64_t bytes) {
  const std::uint64_t quote = bytes ^ (kOnes * '"');
  const std::uint64_t backslash = bytes ^ (kOnes * '\\');
  return (((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | ((bytes - kOnes * 0x20) & ~bytes)) &
         kHighs;
}

bool stops_a_run(unsigned char c) { return c == '"' || c == '\\' || c < 0x20; }

// How many of the eight bytes at `p` come before the first that stops a
// plain run (8 for none).
int plain_run(const char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    const std::uint64_t stopping = stopping_bytes(bytes);
    return stopping == 0 ? 8 : std::countr_zero(stopping) / 8;
  }
  int run = 0;
  while (run < 8 && !stops_a_run(static_cast<unsigned char>(p[run]))) ++run;
  return run;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_white_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A key as the writer wrote it, back to its own bytes.
std::string unescape_written(std::string_view written) {
  std::string key;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '\\') {
      key += written[i];
      continue;
    }
    switch (written[++i]) {
      case 'b': key += '\b'; break;
      case 't': key += '\t'; break;
      case 'n': key += '\n'; break;
      case 'f': key += '\f'; break;
      case 'r': key += '\r'; break;
      case 'u':  // \u00XX
        key += static_cast<char>(hex_value(written[i + 3]) * 16 + hex_value(written[i + 4]));
        i += 4;
        break;
      default: key += written[i]; break;  // `"` and `\`
    }
  }
  return key;
}

// The first eight bytes of a key as a number that orders like them, zeros
// standing for bytes past its end. Eight bytes can always be read: the
// output buffer keeps room past what is written.
std::uint64_t key_prefix(const char* key, std::size_t size) {
  std::uint64_t prefix;
  std::memcpy(&prefix, key, 8);
  if constexpr (std::endian::native == std::endian::little) prefix = __builtin_bswap64(prefix);
  return size >= 8 ? prefix : size == 0 ? 0 : prefix & (~std::uint64_t{0} << (8 * (8 - size)));
}

class Rewriter {
 public:
  // Writes after what `out` holds; `out` is sized ahead of the writing.
  Rewriter(std::string& out, std::string_view text);

  bool run();
  std::string take_error() { return std::move(error_); }
  std::size_t written() const { return static_cast<std::size_t>(w_ - out_.data()); }

 private:
  // One member of an open object, as written; offsets into `out_`.
  struct Member {
    std::size_t start;     // the key's opening quote
    std::size_t key_size;  // the written key, quotes excluded
    std::size_t end;       // past the value; `start` once dropped
    std::uint64_t prefix;  // the key's first eight bytes, in order of significance
    bool escaped;          // the key was read with escapes
  };
  struct Open {
    bool object;
    std::size_t first_member;  // in members_
    bool in_order;             // every key so far above the one before it
  };

  // Every step gives false once the text is refused, and the first failure
  // names the problem.
  bool fail(const char* what) {
    error_ = std::string(what) + " at byte " + std::to_string(p_ - begin_);
    return false;
  }

  void skip_white_space() {
    while (p_ < end_ && static_cast<unsigned char>(*p_) <= ' ' && is_white_space(*p_)) ++p_;
  }
  bool take(char c) {
    skip_white_space();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  void top_up_room();

  bool value(bool& opened);
  bool key();
  bool string(bool& escaped);
  bool escape();
  // A number's text, read to the grammar.
  struct Number {
    const char* start;  // the sign, or the first digit
    bool negative;
    const char* digits = nullptr;
    const char* integer_end = nullptr;
    const char* fraction_end = nullptr;  // of the digits before the exponent
    std::int64_t exponent = 0;
    const char* end = nullptr;
  };
  bool number();
  static bool fits_64_bits(const Number& number);
  bool write_double(const Number& number);
  bool literal(std::string_view word);
  void close();
  void sort_members(const Open& object);

  std::string_view written_key(const Member& m) const {
    return std::string_view(out_.data() + m.start + 1, m.key_size);
  }
  int compare_keys(const Member& a, const Member& b) const {
    // Keys without escapes hold no byte below 0x20, so the zeros that pad a
    // short key's prefix sort before any of its bytes would.
    if (!a.escaped && !b.escaped && a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    return compare_whole_keys(a, b);
  }
  int compare_whole_keys(const Member& a, const Member& b) const;

  std::string& out_;
  const char* const begin_;
  const char* p_;
  const char* const end_;
  char* w_;
  char* w_end_;
  std::vector<Open> open_;
  std::vector<Member> members_;
  std::string moved_;  // an object's members while they are put in order
  std::string error_;
};

int Rewriter::compare_whole_keys(const Member& a, const Member& b) const {
  if (!a.escaped && !b.escaped) return written_key(a).compare(written_key(b));
  return std::string_view(unescape_written(written_key(a))).compare(unescape_written(written_key(b)));
}

Rewriter::Rewriter(std::string& out, std::string_view text)
    : out_(out), begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {
  const std::size_t kept = out_.size();
  out_.resize(kept + text.size() + kSlack);
  w_ = out_.data() + kept;
  w_end_ = out_.data() + out_.size();
}

void Rewriter::top_up_room() {
  const auto needed = static_cast<std::size_t>(end_ - p_) + kSlack;
  if (static_cast<std::size_t>(w_end_ - w_) >= needed) return;
  const std::size_t at = written();
  out_.resize(at + needed + at / 4);
  w_ = out_.data() + at;
  w_end_ = out_.data() + out_.size();
}

bool Rewriter::run() {
  for (;;) {
    bool opened = false;
    if (!value(opened)) return false;
    if (opened) continue;  // the container's first value comes next
    // After a value: close what ends here, then find the next value.
    for (;;) {
      if (open_.empty()) {
        skip_white_space();
        return p_ == end_ || fail("unexpected byte after the value");
      }
      const Open& top = open_.back();
      if (top.object) members_.back().end = written();
      skip_white_space();
      if (p_ != end_ && *p_ == ',') {
        *w_++ = *p_++;
        if (top.object && !key()) return false;
        break;
      }
      if (p_ == end_ || *p_ != (top.object ? '}' : ']')) return fail("expected ',' or the end of the container");
      ++p_;
      close();
    }
  }
}

// Writes a value, or opens a non-empty container (reading an object's first
// key) and sets `opened`.
bool Rewriter::value(bool& opened) {
  skip_white_space();
  if (p_ == end_) return fail("expected a value");
  switch (*p_) {
    case '{':
    case '[': {
      const bool object = *p_ == '{';
      if (open_.size() == kMaxNesting) return fail("nesting deeper than 127 levels");
      *w_++ = *p_++;
      if (take(object ? '}' : ']')) {
        *w_++ = object ? '}' : ']';
        return true;
      }
      open_.push_back({object, members_.size(), true});
      opened = true;
      return !object || key();
    }
    case '"': {
      bool escaped = false;
      return string(escaped);
    }
    case 't': return literal("true");
    case 'f': return literal("false");
    case 'n': return literal("null");
    default: return number();
  }
}

// Reads `"key":` of an object's next member.
bool Rewriter::key() {
  skip_white_space();
  if (p_ == end_ || *p_ != '"') return fail("expected a key");
  const std::size_t start = written();
  bool escaped = false;
  if (!string(escaped)) return false;
  const std::size_t key_size = written() - start - 2;
  members_.push_back({start, key_size, 0, key_prefix(out_.data() + start + 1, key_size), escaped});
  Open& object = open_.back();
  if (object.in_order && members_.size() - object.first_member > 1 &&
      compare_keys(members_[members_.size() - 2], members_.back()) >= 0) {
    object.in_order = false;
  }
  if (!take(':')) return fail("expected ':'");
  *w_++ = ':';
  return true;
}

void Rewriter::close() {
  const Open& top = open_.back();
  if (top.object) {
    if (!top.in_order) sort_members(top);
    members_.resize(top.first_member);
  }
  *w_++ = top.object ? '}' : ']';
  open_.pop_back();
}

// Rewrites the object's members in key order; of a repeated key only the
// last value stays.
void Rewriter::sort_members(const Open& object) {
  const auto first = members_.begin() + static_cast<std::ptrdiff_t>(object.first_member);
  const std::size_t start = first->start;
  // Equal keys stay in the order they came, so the last of each run is the
  // value that counts.
  std::sort(first, members_.end(), [this](const Member& a, const Member& b) {
    const int order = compare_keys(a, b);
    return order < 0 || (order == 0 && a.start < b.start);
  });
  for (auto m = first; m + 1 != members_.end(); ++m) {
    if (compare_keys(*m, *(m + 1)) == 0) m->end = m->start;
  }
  moved_.assign(out_.data() + start, written() - start);
  w_ = out_.data() + start;
  for (auto m = first; m != members_.end(); ++m) {
    if (m->end == m->start) continue;
    if (written() != start) *w_++ = ',';
    std::memcpy(w_, moved_.data() + (m->start - start), m->end - m->start);
    w_ += m->end - m->start;
  }
}

bool Rewriter::string(bool& escaped) {
  const char* const opening = p_;
  *w_++ = *p_++;
  std::uint64_t high = 0;  // 0x80 bits: the string may hold non-ASCII
  for (;;) {
    if (end_ - p_ >= 8) {
      // Eight bytes at a time: all are copied, the plain ones taken.
      std::uint64_t bytes;
      std::memcpy(&bytes, p_, 8);
      std::memcpy(w_, &bytes, 8);
      const int run = plain_run(p_);
      high |= bytes;  // the bytes past the run at worst cost a needless check
      p_ += run;
      w_ += run;
      if (run == 8) continue;
    } else {
      while (p_ < end_ && !stops_a_run(static_cast<unsigned char>(*p_))) {
        high |= static_cast<unsigned char>(*p_);
        *w_++ = *p_++;
      }
      if (p_ == end_) return fail("unterminated string");
    }
    const auto c = static_cast<unsigned char>(*p_);
    if (c == '"') break;
    if (c < 0x20) return fail("control character in a string");
    escaped = true;
    if (!escape()) return false;
  }
  *w_++ = *p_++;
  // Escapes are ASCII, so the text between the quotes can be checked as read.
  return (high & kHighs) == 0 ||
         is_valid_utf8(std::string_view(opening + 1, static_cast<std::size_t>(p_ - opening - 2))) ||
         fail("ill-formed UTF-8 in a string");
}

bool Rewriter::escape() {
  ++p_;  // the backslash
  if (p_ == end_) return fail("unterminated string");
  const char c = *p_++;
  switch (c) {
    case '"':
    case '\\':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      *w_++ = '\\';
      *w_++ = c;
      return true;
    case '/':
      *w_++ = '/';
      return true;
    case 'u': break;
    default: return fail("invalid escape");
  }
  auto read_hex4 = [this]() -> int {
    if (end_ - p_ < 4) return -1;
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_value(*p_++);
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    return unit;
  };
  const int unit = read_hex4();
  if (unit < 0) return fail("invalid \\u escape");
  if (unit >= 0xDC00 && unit <= 0xDFFF) return fail("lone surrogate");
  char32_t code_point = static_cast<char32_t>(unit);
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("lone surrogate");
    p_ += 2;
    const int low = read_hex4();
    if (low < 0xDC00 || low > 0xDFFF) return fail("lone surrogate");
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
  }
  if (code_point < 0x80 && kJsonEscapes[code_point] != 0) {
    w_ = write_json_escape(w_, static_cast<unsigned char>(code_point));
  } else {
    w_ = write_utf8(w_, code_point);
  }
  return true;
}

bool Rewriter::literal(std::string_view word) {
  if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
    return fail("invalid literal");
  std::memcpy(w_, p_, word.size());
  w_ += word.size();
  p_ += word.size();
  return true;
}

bool Rewriter::number() {
  Number number{.start = p_, .negative = *p_ == '-'};
  if (number.negative) ++p_;
  number.digits = p_;
  if (p_ < end_ && *p_ == '0') {
    ++p_;
  } else if (p_ < end_ && is_digit(*p_)) {
    while (p_ < end_ && is_digit(*p_)) ++p_;
  } else {
    return fail(number.negative ? "expected a digit" : "expected a value");
  }
  number.integer_end = number.fraction_end = p_;
  if (p_ < end_ && *p_ == '.') {
    ++p_;
    if (p_ == end_ || !is_digit(*p_)) return fail("expected a digit");
    while (p_ < end_ && is_digit(*p_)) ++p_;
    number.fraction_end = p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    ++p_;
    const bool negative = p_ < end_ && *p_ == '-';
    if (p_ < end_ && (*p_ == '-' || *p_ == '+')) ++p_;
    if (p_ == end_ || !is_digit(*p_)) return fail("expected a digit");
    // Saturates: past this any exponent over- or underflows.
    for (; p_ < end_ && is_digit(*p_); ++p_)
      number.exponent = std::min<std::int64_t>(number.exponent * 10 + (*p_ - '0'), 1 << 30);
    if (negative) number.exponent = -number.exponent;
  }
  number.end = p_;
  if (number.integer_end == number.end && fits_64_bits(number)) {
    // Already in its written form, but "-0", the integer 0.
    if (number.negative && number.integer_end - number.digits == 1 && *number.digits == '0') {
      *w_++ = '0';
    } else {
      std::memcpy(w_, number.start, static_cast<std::size_t>(number.end - number.start));
      w_ += number.end - number.start;
    }
    return true;
  }
  if (!write_double(number)) return false;
  top_up_room();
  return true;
}

bool Rewriter::fits_64_bits(const Number& number) {
  const auto count = number.integer_end - number.digits;
  if (count < 19) return true;
  std::uint64_t magnitude = 0;
  return std::from_chars(number.digits, number.integer_end, magnitude).ec == std::errc() &&
         (!number.negative || magnitude <= (std::uint64_t{1} << 63));
}

// Writes the number as the double it reads as.
bool Rewriter::write_double(const Number& number) {
  // The significant digits and the power of ten of the point, so that the
  // number is 0.d1..dn × 10^point.
  char significant[kMostExactDigits];
  std::size_t count = 0;
  std::size_t zeros = 0;  // held back until a digit other than zero follows
  bool too_many = false;
  std::int64_t point = *number.digits == '0' ? 0 : number.integer_end - number.digits;
  for (const char* d = number.digits; d < number.fraction_end; ++d) {
    if (*d == '.') continue;
    if (*d == '0') {
      if (count > 0) {
        ++zeros;
      } else if (d > number.integer_end) {
        --point;  // a leading zero after the point
      }
      continue;
    }
    if (count + zeros + 1 > kMostExactDigits) {
      too_many = true;
      break;
    }
    for (; zeros > 0; --zeros) significant[count++] = '0';
    significant[count++] = *d;
  }
  point += number.exponent;
  if (number.negative) *w_++ = '-';
  if (count == 0) {  // a zero keeps its sign
    std::memcpy(w_, "0.0", 3);
    w_ += 3;
    return true;
  }
  if (!too_many && point >= -306 && point <= 308) {
    // A decimal of at most 15 digits in the normal range of doubles reads
    // back from its double unchanged, and no shorter decimal does: these
    // are the digits the shortest round trip gives.
    w_ = write_double_digits(w_, std::string_view(significant, count), static_cast<int>(point),
                             ExponentSign::kOnlyMinus);
    return true;
  }
  double value = 0;
  if (std::from_chars(number.digits, number.end, value).ec == std::errc::result_out_of_range) {
    // Beyond a double one way or the other; the point tells which.
    if (point > 0) return fail("number beyond the range of a double");
    value = 0.0;
  }
  w_ = write_shortest_double(w_, value, ExponentSign::kOnlyMinus);
  return true;
}

}  // namespace

Result<void> rewrite_json_strict(std::string& out, std::string_view text) {
  // Most texts that are no JSON show it at their first byte: refused before
  // any room is made for a rewrite.
  const std::size_t first = std::min(text.find_first_not_of(" \t\r\n"), text.size());
  if (first == text.size() || std::string_view("{[\"-0123456789tfn").find(text[first]) == std::string_view::npos)
    return unexpected("expected a value at byte " + std::to_string(first));
  const std::size_t kept = out.size();
  Rewriter rewriter(out, text);
  if (!rewriter.run()) {
    out.resize(kept);
    return unexpected(rewriter.take_error());
  }
  out.resize(rewriter.written());
  return {};
}

}  // namespace tavlora
